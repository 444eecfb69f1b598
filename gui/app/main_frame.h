// The main window: three panes split by FrameType, a status bar, and the window's command
// and message tables through which menus, toolbars, keys and other windows reach it.
#pragma once

#include <QMainWindow>

#include "core/settings/window_placement_source.h"
#include "gui/app/command_table.h"
#include "gui/app/list_font.h"
#include "gui/app/main_state.h"
#include "gui/app/message_table.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSplitter;

namespace mirl {

class Application;
class Settings;

class MainFrame : public QMainWindow, public WindowPlacementSource {
  Q_OBJECT

 public:
  MainFrame(Application& app, const ListFont& list_font);

  CommandTable<MainState>& commands() { return commands_; }
  MessageTable& messages() { return messages_; }

  MainState CurrentState() const;
  // Runs a command if its rule allows it now; false when it did nothing.
  bool ExecuteCommand(int id);
  // Queues the command as if the user had chosen it.
  void PostCommand(int id);
  // Enabled and checked marks of every command, and the connection pane.
  void RefreshCommandStates();

  void SetStatusText(const QString& text);

  // Shows the folders of the home directory in use: rebuilds the folder list, selects its
  // first entry and opens it with its last mail selected.
  void ShowHomeDirectoryFolders();

  // Size and position from the Window settings, and the pane sizes.
  void ApplyPlacement(const Settings& settings);
  void ApplyPaneSizes(const Settings& settings);

  QListWidget* folder_list() const { return folder_list_; }
  QListWidget* mail_list() const { return mail_list_; }
  QPlainTextEdit* body() const { return body_; }

  // WindowPlacementSource
  WindowRect MainWindowNormalRect() const override;
  int FolderPaneWidth() const override;
  int MailListPaneHeight() const override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildPanes(int frame_type);
  void BuildStatusBar();

  Application& app_;
  ListFont list_font_;
  CommandTable<MainState> commands_;
  MessageTable messages_;
  int frame_type_ = 1;
  QSplitter* outer_splitter_ = nullptr;
  QSplitter* inner_splitter_ = nullptr;
  QListWidget* folder_list_ = nullptr;
  QListWidget* mail_list_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
  QLabel* status_message_ = nullptr;
  QLabel* status_connection_ = nullptr;
};

}  // namespace mirl
