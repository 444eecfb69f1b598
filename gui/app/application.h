// The process-wide object of mirl3: it owns the state that more than one window needs,
// runs start-up and shutdown, and decides caption and icon of every message box.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "core/compose/message_templates.h"
#include "core/settings/header_filter.h"
#include "gui/app/list_font.h"
#include "gui/app/message_type.h"
#include "gui/app/subsystem_registrar.h"

class QWidget;

namespace mirl {

class Application;
class MainFrame;
class Prompt;
class SendEditorWindow;
class Settings;
class ShownFolder;
class SingleInstance;

struct StartOptions {
  // Claim the instance for this user and configuration directory; when another process
  // holds it, bring that one to the front and fail start-up.
  bool single_instance = true;
  // Post the start-up command (connect, or the environment settings when the host or the
  // home directory is not set). Off for a run that only renders the window.
  bool post_startup_command = true;
  // Write the settings and the user tables back when the window closes and at the end. Off
  // for a run that only renders the window: it leaves the user's settings as they were.
  bool save_settings = true;
};

class Application : public QObject {
  Q_OBJECT

 public:
  // A QApplication must exist. The prompt is not owned and must outlive this object;
  // registrar fills the main window with the subsystems' commands (null: the shell alone).
  Application(Prompt& prompt, SubsystemRegistrar registrar);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start-up sequence; false ends the process, which still calls Exit().
  bool Start(const StartOptions& options = {});
  // Cleanup(false); returns the process exit code: 0 after a run, and after handing over
  // to the running instance; 1 when start-up failed.
  int Exit();
  // The shutdown sequence; partial when the desktop session ends. Runs once.
  void Cleanup(bool partial);

  // Every message box of the program: caption "Mirl3", or "Mirl3ｴﾃﾞｨﾀ" over the send
  // editor; boxes that name no icon get the exclamation mark (OK, OK/Cancel, Yes/No,
  // Yes/No/Cancel) or none (Abort/Retry/Ignore, Retry/Cancel).
  MessageAnswer ShowMessage(const QString& text, MessageType type = {});
  Prompt& prompt() const { return prompt_; }

  // Valid from start-up (settings loaded) until Cleanup.
  Settings& settings() const { return *settings_; }
  bool has_settings() const { return settings_ != nullptr; }
  MainFrame* main_frame() const;

  // The folder object of the main window, for the home directory in use; null before
  // start-up. ResetShownFolder closes it and makes a new one (the home directory changed).
  ShownFolder* shown_folder() const { return shown_folder_.get(); }
  ShownFolder& ResetShownFolder();

  // Which header fields the body pane shows; loaded at start-up, saved at shutdown.
  HeaderFilter& header_filter() { return header_filter_; }
  // The reply, forward and new-mail templates and the quote mark; the same.
  compose::MessageTemplates& message_templates() { return message_templates_; }

  const ListFont& small_list_font() const { return small_list_font_; }
  const ListFont& large_list_font() const { return large_list_font_; }

  // CP932 path of the scratch file that carries the body of the mail being prepared;
  // empty when it could not be created.
  const std::string& shared_body_path() const { return shared_body_path_; }

  int host_session() const { return host_session_; }
  void set_host_session(int handle) { host_session_ = handle; }

  // The one send editor registers itself here and clears the entry when it goes.
  SendEditorWindow* send_editor() const { return send_editor_; }
  void SetSendEditor(SendEditorWindow* editor) { send_editor_ = editor; }
  QWidget* post_window() const { return post_window_; }
  void SetPostWindow(QWidget* window) { post_window_ = window; }

  // Whether the directory data is loaded; the directory subsystem keeps this up to date.
  bool HasDirectoryData() const { return directory_data_loaded_; }
  void SetDirectoryDataLoaded(bool loaded) { directory_data_loaded_ = loaded; }

  // Busy: a transfer runs over the session, or the send editor is sending.
  bool IsBusy() const;
  // The main window was asked to close: asks first when busy, then saves the settings.
  // False keeps the program running.
  bool MainWindowCloseRequested();
  // The main window has closed: the process ends (mainWindowClosed()).
  void MainWindowClosed();
  // The desktop session is about to end: the same question when busy (when the session
  // lets us ask), then the settings are saved. False refuses the end.
  bool SessionEndRequested(bool may_ask);
  // Writes the settings with the main window's placement.
  void SaveSettings();

  void OpenHelp();
  void ShowVersion();

 signals:
  void mainWindowClosed();

 private:
  void RaiseToFront();
  void CreateSharedBodyFile();
  void RemoveSharedBodyFile();

  Prompt& prompt_;
  SubsystemRegistrar registrar_;
  ListFont small_list_font_;
  ListFont large_list_font_;
  std::unique_ptr<Settings> settings_;
  HeaderFilter header_filter_;
  compose::MessageTemplates message_templates_;
  bool user_tables_loaded_ = false;
  bool save_settings_ = true;
  std::unique_ptr<ShownFolder> shown_folder_;
  std::string shared_body_path_;
  int host_session_ = -1;
  QPointer<QWidget> post_window_;
  SendEditorWindow* send_editor_ = nullptr;
  bool directory_data_loaded_ = false;
  QPointer<MainFrame> main_frame_;
  std::unique_ptr<SingleInstance> single_instance_;
  bool started_ = false;
  bool handed_over_ = false;
  bool cleaned_up_ = false;
};

}  // namespace mirl
