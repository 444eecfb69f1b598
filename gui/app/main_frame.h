// The main window: three panes split by FrameType, the menu bar, two toolbars, a status
// bar, and the window's command and message tables through which menus, toolbars, keys
// and other windows reach it. The commands themselves live with their subsystems.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/window_placement_source.h"
#include "gui/app/command_table.h"
#include "gui/app/list_font.h"
#include "gui/app/main_state.h"
#include "gui/app/message_table.h"

class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QSplitter;

namespace mirl {

class Application;
class BodyEdit;
class FolderItemDelegate;
class MailListModel;
class MainToolBars;
class WindowStatusBar;
class Settings;

// Each folder list row carries its folder's CP932 name under this role.
inline constexpr int kFolderNameRole = Qt::UserRole;

class MainFrame : public QMainWindow, public WindowPlacementSource {
  Q_OBJECT

 public:
  // Starts a new mail to an address (the send editor's part); false when none could start.
  using NewMailStarter = std::function<bool(const std::string& address)>;

  MainFrame(Application& app, const ListFont& list_font);
  ~MainFrame() override;

  Application& app() const { return app_; }
  CommandTable<MainState>& commands() { return commands_; }
  MessageTable& messages() { return messages_; }

  // The menu bar and the toolbars from the commands registered so far.
  void BuildBars();
  // Rebuilds the toolbars in the small or large set; false leaves them as they were.
  bool RebuildToolBars(bool large);
  MainToolBars& toolbars() { return *toolbars_; }

  MainState CurrentState() const;
  // Runs a command if its rule allows it now; false when it did nothing.
  bool ExecuteCommand(int id);
  // Queues the command as if the user had chosen it.
  void PostCommand(int id);
  // Enabled and checked marks of every command, and the connection pane.
  void RefreshCommandStates();

  void SetStatusText(const QString& text);
  QString StatusText() const;

  // Shows the folders of the home directory in use: a fresh shown folder, the folder list
  // rebuilt, its first entry selected and opened with its last mail selected.
  void ShowHomeDirectoryFolders();

  // Size and position from the Window settings, and the pane sizes.
  void ApplyPlacement(const Settings& settings);
  void ApplyPaneSizes(const Settings& settings);
  int frame_type() const { return frame_type_; }

  QListWidget* folder_list() const { return folder_list_; }
  QListView* mail_list() const { return mail_list_; }
  MailListModel& mail_model() const { return *mail_model_; }
  BodyEdit* body() const { return body_; }
  QComboBox* folder_box() const;

  // --- The panes, as the commands work them ---
  const ListFont& list_font() const { return list_font_; }
  void SetListFont(const ListFont& font);
  // Font and colours of the body pane from the settings (DispFontName, DispFontSize,
  // fColor, bColor), with the 5-pixel left margin.
  void ApplyBodyLook();
  // The caret row of the mail list (-1 when none) and the selected rows, top down.
  int CaretRow() const;
  std::vector<int> SelectedRows() const;
  int SelectedCount() const;
  // Moves caret and selection to `row` alone (nothing for row < 0), without the list
  // posting UM_SHOW_MAIL as a user's click would.
  void SelectMailRow(int row);
  void ClearMailSelection();
  void ScrollMailRowToTop(int row);
  // Selects a folder list row without the list posting UM_OPEN_FOLDER.
  void SelectFolderRow(int row);
  // The CP932 name of a folder list row; empty when there is none.
  std::string FolderNameAt(int row) const;
  int FolderRow(const std::string& name) const;
  // The window title up to the mail part, as UM_UPDATE_TITLE set it last.
  const QString& base_title() const { return base_title_; }
  void set_base_title(const QString& title) { base_title_ = title; }

  void SetNewMailStarter(NewMailStarter starter) { new_mail_starter_ = std::move(starter); }
  bool StartNewMail(const std::string& address);

  // The pop-up menus of the panes, built as they open (3 mail list, 4 body, 5 folders).
  QMenu* PopupMenu(int menu_id);

  // WindowPlacementSource
  WindowRect MainWindowNormalRect() const override;
  int FolderPaneWidth() const override;
  int MailListPaneHeight() const override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildPanes(int frame_type);
  void ShowPopup(int menu_id, QWidget* pane, const QPoint& local);

  Application& app_;
  ListFont list_font_;
  CommandTable<MainState> commands_;
  MessageTable messages_;
  int frame_type_ = 1;
  QString base_title_;
  QSplitter* outer_splitter_ = nullptr;
  QSplitter* inner_splitter_ = nullptr;
  QWidget* folder_pane_ = nullptr;
  QWidget* mail_pane_ = nullptr;
  QListWidget* folder_list_ = nullptr;
  FolderItemDelegate* folder_delegate_ = nullptr;
  QListView* mail_list_ = nullptr;
  MailListModel* mail_model_ = nullptr;
  BodyEdit* body_ = nullptr;
  MainToolBars* toolbars_ = nullptr;
  QMenu* popup_ = nullptr;
  std::unique_ptr<WindowStatusBar> status_bar_;
  // Changes made by the program itself do not count as the user's selection.
  int quiet_selection_ = 0;
  NewMailStarter new_mail_starter_;
};

}  // namespace mirl
