#include "gui/app/application.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QSessionManager>
#include <QUrl>
#include <cstdio>
#include <new>

#include "core/settings/registry_key.h"
#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/font_substitution.h"
#include "gui/app/help_page.h"
#include "gui/app/main_commands.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/send_editor_window.h"
#include "gui/app/shown_folder.h"
#include "gui/app/single_instance.h"
#include "gui/app/version_dialog.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"
#include "lib/ruzirir/ruzirir.h"

// The resources live in this static library; without this call the linker may leave them out.
static void InitResources() { Q_INIT_RESOURCE(mirl3); }

namespace mirl {
namespace {

ListFont MakeListFont(int pixel_height) {
  // The face and attributes of the desktop's font, with the list face and a fixed pixel
  // height that the list panes also use for their item height.
  ListFont list_font;
  list_font.pixel_height = pixel_height;
  list_font.font = QApplication::font();
  list_font.font.setFamily(QString::fromUtf8(kListFontFace));
  list_font.font.setPixelSize(pixel_height);
  return list_font;
}

// Dialogs in light grey with black text.
void SetDialogColors() {
  QPalette palette = QApplication::palette();
  const QColor grey(192, 192, 192);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, grey);
    palette.setColor(group, QPalette::Button, grey);
    palette.setColor(group, QPalette::WindowText, Qt::black);
    palette.setColor(group, QPalette::ButtonText, Qt::black);
  }
  // Disabled controls keep the grey ground and show their labels in dark grey: the
  // toolkit's own disabled text colour vanishes on this background.
  palette.setColor(QPalette::Disabled, QPalette::Window, grey);
  palette.setColor(QPalette::Disabled, QPalette::Button, grey);
  const QColor disabled_text(128, 128, 128);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(QPalette::Disabled, role, disabled_text);
  QApplication::setPalette(palette, "QDialog");
}

}  // namespace

Application::Application(Prompt& prompt, SubsystemRegistrar registrar)
    : prompt_(prompt), registrar_(registrar) {
  InitResources();
  InstallFontSubstitutions();
  small_list_font_ = MakeListFont(kSmallListFontPixels);
  large_list_font_ = MakeListFont(kLargeListFontPixels);
}

Application::~Application() { Cleanup(false); }

MainFrame* Application::main_frame() const { return main_frame_.data(); }

bool Application::Start(const StartOptions& options) {
  save_settings_ = options.save_settings;
  if (options.single_instance) {
    single_instance_ =
        std::make_unique<SingleInstance>(QString::fromStdString(platform::ConfigDir()));
    if (!single_instance_->Claim()) {
      handed_over_ = true;  // the running one comes to the front; nothing is shown here
      return false;
    }
    connect(single_instance_.get(), &SingleInstance::activationRequested, this,
            &Application::RaiseToFront);
  }

  SetDialogColors();
  // Dialog controls keep the toolkit's own look: there is no separate styling library.

  try {
    settings_ = std::make_unique<Settings>();
    settings_->Load();

    shown_folder_ = std::make_unique<ShownFolder>(settings_->HomeDir(), header_filter_);
    const ListFont& list_font =
        settings_->ReaderDispFont() != 0 ? large_list_font_ : small_list_font_;
    main_frame_ = new MainFrame(*this, list_font);
    RegisterMainCommands(*this, *main_frame_, registrar_);
    main_frame_->ApplyPlacement(*settings_);
    main_frame_->show();
    main_frame_->ApplyPaneSizes(*settings_);
    main_frame_->RefreshCommandStates();

    // The user tables; the key tables load here as their store joins.
    RegistryKey key;
    if (key.Open(kRegistryRootPath)) {
      header_filter_.Load(key);
      message_templates_.Load(key);
    }
    user_tables_loaded_ = true;

    CreateSharedBodyFile();
  } catch (const std::bad_alloc&) {
    ShowMessage(QString::fromUtf8(kStrOutOfMemory));
    return false;
  }

  if (ruzirir::RuziRirStartup(1, 1) != 0) {
    ShowMessage(QString::fromUtf8(kStrSocketStartup), {MessageButtons::kOk, MessageIcon::kStop});
    return false;
  }

  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!SessionEndRequested(manager.allowsInteraction())) manager.cancel();
  });

  if (!settings_->HomeDir().empty()) main_frame_->ShowHomeDirectoryFolders();

  if (options.post_startup_command) {
    const bool configured = !settings_->Server().empty() && !settings_->HomeDir().empty();
    main_frame_->PostCommand(configured ? kCmdConnect : kCmdEnvironmentSettings);
  }
  started_ = true;
  return true;
}

int Application::Exit() {
  Cleanup(false);
  return started_ || handed_over_ ? 0 : 1;
}

void Application::Cleanup(bool partial) {
  if (cleaned_up_) return;
  cleaned_up_ = true;

  // The user tables (key tables, header filter, templates) are written back only when
  // start-up loaded them: a process that ends early must not overwrite what the user stored.
  if (user_tables_loaded_ && save_settings_) {
    RegistryKey key;
    if (key.Open(kRegistryRootPath)) {
      header_filter_.Save(key);
      message_templates_.Save(key);
    }
  }

  if (post_window_) post_window_->close();
  if (send_editor_ != nullptr) {
    send_editor_->SetCloseWithoutAsking(true);
    send_editor_->Window()->close();
  }

  delete main_frame_.data();
  shown_folder_.reset();
  RemoveSharedBodyFile();
  directory_data_loaded_ = false;
  settings_.reset();

  if (!partial) {
    if (host_session_ != -1) ruzirir::SessionClose(host_session_);
    host_session_ = -1;
    ruzirir::RuziRirCleanup();
  }
  single_instance_.reset();
}

MessageAnswer Application::ShowMessage(const QString& text, MessageType type) {
  QWidget* active = QApplication::activeWindow();
  QString caption = QString::fromUtf8(kMainTitle);
  if (active != nullptr && send_editor_ != nullptr && active == send_editor_->Window()) {
    caption = QString::fromUtf8(kEditorTitle);
  }
  MessageIcon icon = type.icon;
  if (icon == MessageIcon::kAuto) {
    switch (type.buttons) {
      case MessageButtons::kOk:
      case MessageButtons::kOkCancel:
      case MessageButtons::kYesNo:
      case MessageButtons::kYesNoCancel:
        icon = MessageIcon::kExclamation;
        break;
      case MessageButtons::kAbortRetryIgnore:
      case MessageButtons::kRetryCancel:
        icon = MessageIcon::kNone;
        break;
    }
  }
  return prompt_.Message(active, caption, text, type.buttons, icon);
}

ShownFolder& Application::ResetShownFolder() {
  shown_folder_.reset();
  shown_folder_ = std::make_unique<ShownFolder>(settings_->HomeDir(), header_filter_);
  return *shown_folder_;
}

bool Application::IsBusy() const {
  if (settings_ && settings_->connection_state() == ConnectionState::Busy) return true;
  return send_editor_ != nullptr && send_editor_->SendingInProgress();
}

bool Application::MainWindowCloseRequested() {
  if (IsBusy()) {
    const MessageAnswer answer = ShowMessage(QString::fromUtf8(kStrBusyQuit),
                                             {MessageButtons::kYesNo, MessageIcon::kQuestion});
    if (answer != MessageAnswer::kYes) return false;
  }
  SaveSettings();
  return true;
}

void Application::MainWindowClosed() { emit mainWindowClosed(); }

bool Application::SessionEndRequested(bool may_ask) {
  if (may_ask && IsBusy()) {
    const MessageAnswer answer = ShowMessage(QString::fromUtf8(kStrBusyQuit),
                                             {MessageButtons::kYesNo, MessageIcon::kQuestion});
    if (answer != MessageAnswer::kYes) return false;
  }
  SaveSettings();
  return true;
}

void Application::SaveSettings() {
  if (!settings_ || !save_settings_) return;
  settings_->Save(main_frame_.data());
}

void Application::OpenHelp() {
  const QString path = WriteHelpPage();
  if (path.isEmpty() || !prompt_.OpenUrl(QUrl::fromLocalFile(path))) {
    ShowMessage(QString::fromUtf8(kStrHelpUnavailable));
  }
}

void Application::ShowVersion() {
  VersionDialog dialog(main_frame_.data());
  prompt_.RunDialog(dialog);
}

void Application::RaiseToFront() {
  if (!main_frame_) return;
  if (main_frame_->isMinimized())
    main_frame_->setWindowState(main_frame_->windowState() & ~Qt::WindowMinimized);
  main_frame_->show();
  main_frame_->raise();
  // A modal dialog that is open is what the user must answer first.
  QWidget* popup = QApplication::activeModalWidget();
  QWidget* target = popup != nullptr ? popup : main_frame_.data();
  if (target != main_frame_.data()) target->raise();
  target->activateWindow();
}

void Application::CreateSharedBodyFile() {
  // Not reported when it fails: the commands that need the file say so.
  shared_body_path_ = platform::CreateTempFile(platform::kTempPrefix);
}

void Application::RemoveSharedBodyFile() {
  // The body of an unsent mail does not outlive the process.
  if (shared_body_path_.empty()) return;
  std::remove(platform::NativePath(shared_body_path_).c_str());
  shared_body_path_.clear();
}

}  // namespace mirl
