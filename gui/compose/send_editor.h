// The send editor window: one at a time, with its menu, toolbar, header bar (To, Cc,
// Subject, Bcc, Reply-To, signature, keep-copy, kanji code, attachments), text control and
// status bar, and the command and message tables through which menus, keys and other
// windows reach it. The sending itself belongs to the transport side, which registers its
// handler for the send command in commands().
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app/command_table.h"
#include "gui/app/message_table.h"
#include "gui/app/send_editor_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QRadioButton;
class QTextCursor;
class QToolBar;

namespace mirl {

class Application;
class SendEditor;
class WindowStatusBar;

// What the editor starts with. CP932 text, as the shell and the core hold it.
struct EditorPresets {
  std::string to, cc, subject;
  bool destination_list = false;  // destination-list mode (header bar 1552)
  bool re_edit = false;           // the header options below come from the outbox record
  std::string bcc, reply_to;
  std::vector<std::string> attachments;
  int mail_code = 2;  // 0 EUC, 1 JIS, 2 Shift_JIS, 3 UTF-8
  bool keep_copy = false;
};

// The state the editor's enabling rules see, computed once per refresh.
struct EditorState {
  bool destination_list = false;
  bool destination_list_empty = true;
  bool text_focused = false;
  bool can_undo = false;
  bool selection = false;
  bool clipboard_text = false;
  bool text_empty = true;
  bool large_toolbar = false;
  bool sending = false;
};

// Brings an existing editor to the front and returns nullptr; otherwise creates the one
// editor, loads the shared body file (Application::shared_body_path()) and shows it (or,
// with UseExtEditor, keeps it hidden and starts the external editor).
SendEditor* OpenSendEditor(Application& app, const EditorPresets& presets);

class SendEditor : public QMainWindow, public SendEditorWindow {
  Q_OBJECT

 public:
  SendEditor(Application& app, const EditorPresets& presets);
  ~SendEditor() override;

  // Other subsystems give each new editor their commands (send, address book, destination
  // list, keys) through a hook that runs before the menu and the toolbar are built. A hook
  // set again under the same name replaces the earlier one.
  using CreationHook = std::function<void(SendEditor&)>;
  static void SetCreationHook(const std::string& name, CreationHook hook);

  Application& app() const { return app_; }
  CommandTable<EditorState>& commands() { return commands_; }
  // UM_ADD_TO .. UM_ADD_REPLY_TO are sent (not posted) with lparam a NUL-terminated CP932
  // address (const char*); AddAddress does that.
  MessageTable& messages() { return messages_; }
  void AddAddress(int message, const std::string& cp932_address);

  // --- What the send code reads ---
  QString To() const;
  QString Cc() const;
  QString Subject() const;
  QString Bcc() const;
  QString ReplyTo() const;
  QStringList Attachments() const;
  // 0 EUC, 1 JIS, 2 Shift_JIS, 3 UTF-8.
  int MailCode() const;
  bool KeepCopy() const;
  bool AddSignature() const;
  // The chosen signature file name in the home directory ("default.sig"), or empty.
  QString SignatureName() const;
  QString Text() const;
  bool DestinationListMode() const { return destination_list_; }
  // The destination-list subsystem says whether its list holds entries (rules of 126, 127).
  void SetDestinationListEmpty(bool empty);
  bool ReEditMode() const { return re_edit_; }
  // Destination-list mode: one mail per entry (true), or one mail to many where possible.
  bool SendToEach() const;

  // Checks the header fields against their limits, counted in CP932 bytes (messages
  // 145-149, the field focused and selected); false when one is too long. Normal mode also
  // refuses an empty To (message 232) when `require_to`.
  bool CheckFields(bool require_to = true);
  // Characters of the text, To, Cc, Subject, Bcc or Reply-To that CP932 cannot carry:
  // says which and where, and returns false (the user goes back to editing).
  bool CheckCp932Text();

  void SetSendingInProgress(bool value) { sending_ = value; }
  // Closes the editor without asking (after a send or a transfer): posted, so the caller's
  // handler ends first.
  void CloseAfterSend();

  // Runs a command if its rule allows it now; false when it did nothing.
  bool ExecuteCommand(int id);
  void PostCommand(int id);
  EditorState CurrentState() const;
  void RefreshCommandStates();

  void SetStatusText(const QString& text);
  QString StatusText() const;

  // Loads a CP932 text file into the text control (60,512-byte capacity, lines split at 256
  // bytes); false when it was cut (message 6 shown) or could not be read.
  bool LoadTextFile(const std::string& path);
  // The same from CP932 content in memory.
  bool LoadContent(std::string_view content);
  // Writes the text as CP932 with CR LF line ends; false on failure.
  bool WriteTextFile(const std::string& path) const;

  QPlainTextEdit* text_edit() const { return text_; }
  bool large_toolbar() const { return large_toolbar_; }
  bool RebuildToolBar(bool large);

  // The menu bar and the toolbar from the commands registered so far.
  void BuildBars();
  // The number of times the editor beeped (nothing found, nothing to search for).
  int beeps() const { return beeps_; }

  // Search state, as the find and replace dialogs and the line commands use it.
  QString search_text() const { return search_text_; }
  void set_search_text(const QString& text) { search_text_ = text; }
  QString replace_text() const { return replace_text_; }
  void set_replace_text(const QString& text) { replace_text_ = text; }
  bool match_case() const { return match_case_; }
  void set_match_case(bool value) { match_case_ = value; }
  bool search_down() const { return search_down_; }
  void set_search_down(bool value) { search_down_ = value; }
  // Searches from the caret; false (with a beep) when nothing was found.
  bool Search(bool down);
  void ReplaceOne();
  // Returns the number of replacements.
  int ReplaceAll();

  // SendEditorWindow
  QWidget* Window() override { return this; }
  bool SendingInProgress() const override { return sending_; }
  void SetCloseWithoutAsking(bool value) override { close_without_asking_ = value; }

  // The external editor process while it runs (null otherwise).
  QProcess* external_process() const { return external_process_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend SendEditor* OpenSendEditor(Application& app, const EditorPresets& presets);

  void BuildMenu();
  void BuildHeaderBar();
  void BuildStatusBar();
  void RegisterCommands();
  void RegisterMessages();
  void ApplyTextLook();
  void Beep();
  void ShowFindRequest(int request);
  QTextCursor LineCursor() const;
  void ApplyPlacement();
  void StorePlacement();
  void UpdateTitle();
  void FillSignatures();
  void AppendToField(QLineEdit* field, const QString& address);

  // Command handlers.
  void OpenFile();
  void InsertFileAtCaretLine();
  void SaveAs();
  void ShowAttachmentList();
  void ShowFindDialog(bool replace);
  void ChooseFont();
  void TransferToOutbox();
  void LineCommand(int id);
  std::string ReadFileTemplate() const;
  void StartExternalEditor();
  void ExternalEditorDone();

  Application& app_;
  CommandTable<EditorState> commands_;
  MessageTable messages_;
  bool destination_list_ = false;
  bool re_edit_ = false;
  bool sending_ = false;
  bool close_without_asking_ = false;
  bool registered_ = true;
  bool large_toolbar_ = false;
  bool destination_list_empty_ = true;
  bool clipboard_text_ = false;
  bool last_empty_ = true;
  int beeps_ = 0;

  QToolBar* toolbar_ = nullptr;
  class ToolbarTip* tip_ = nullptr;
  QWidget* header_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* cc_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QLineEdit* bcc_ = nullptr;
  QLineEdit* reply_to_ = nullptr;
  QLineEdit* attachments_ = nullptr;
  QRadioButton* send_each_ = nullptr;
  QRadioButton* send_together_ = nullptr;
  QCheckBox* signature_check_ = nullptr;
  QComboBox* signature_box_ = nullptr;
  QCheckBox* keep_copy_ = nullptr;
  QComboBox* mail_code_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  std::unique_ptr<WindowStatusBar> status_bar_;

  QString search_text_;
  QString replace_text_;
  bool match_case_ = false;
  bool search_down_ = true;
  QPointer<QWidget> find_dialog_;

  QProcess* external_process_ = nullptr;
  std::string external_copy_;
};

}  // namespace mirl
