/*
 * Drives connecting, receiving, deleting read mail and disconnecting for the main window through
 * one TransportCommands object, a child of the frame found again by its name. Connect logs in and
 * proves the session by counting waiting mail. It then stores the session in the application,
 * marks the state Connected, opens the post window with its timer and offers to send the outbox.
 * Receive holds the state at Busy while MailReceiver downloads into a file and appends that file
 * to the inbox. It then posts the inbox's reopening and a reset of the post window's count.
 * Disconnect closes the post window, activates the host settings, goes Offline and closes the
 * session.
 */
#include "gui/transport/transport_commands.h"

#include <QDialog>
#include <QDir>
#include <optional>

#include "core/settings/settings.h"
#include "core/store/folder_paths.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "core/transport/host_mailbox.h"
#include "core/transport/host_profile.h"
#include "core/transport/mail_receiver.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/send_editor_window.h"
#include "gui/app/shown_folder.h"
#include "gui/transport/connect_dialog.h"
#include "gui/transport/host_call.h"
#include "gui/transport/post_window.h"
#include "gui/transport/send_commands.h"
#include "gui/transport/timer_minute_clock.h"
#include "gui/transport/transport_resources.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"

namespace mirl {
namespace {

const std::string kInbox(store::kInboxName);
const std::string kOutbox(store::kOutboxName);

bool ShowsFolder(Application& app, const std::string& name) {
  ShownFolder* shown = app.shown_folder();
  return shown != nullptr && shown->folder().GetName() == name;
}

// The home directory without its final "/" exists.
bool HomeDirectoryExists(const std::string& home_dir) {
  // Trailing slashes are cut except for a lone "/": "/home/mail//" becomes "/home/mail", while "/"
  // stays "/".
  std::string home = home_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // An empty home counts as missing.
  return !home.empty() && QDir(QString::fromStdString(platform::NativePath(home))).exists();
}

QString ReceiveFailureText(const MailReceiver& receiver, const std::string& download_path) {
  const QString path = FromCp932(download_path);
  // kNone: the inbox itself could not be opened.
  if (receiver.error() == MailReceiver::Error::kAppend ||
      receiver.error() == MailReceiver::Error::kPending ||
      receiver.error() == MailReceiver::Error::kNone) {
    // Append and pending errors, and kNone, name the inbox; every other error names the download
    // file.
    return QString::fromUtf8(kStrInboxAppendFailed).arg(path);
  }
  return QString::fromUtf8(kStrDownloadFileFailed).arg(path);
}

}  // namespace

TransportCommands::TransportCommands(Application& app, MainFrame& frame)
    : QObject(&frame), app_(app), frame_(frame) {
  // Of finds it by this name; as the frame's child it lives and dies with the main window.
  setObjectName(QStringLiteral("transport_commands"));
  // Each new post window takes a fresh clock from this factory.
  clock_factory_ = [] { return std::make_unique<TimerMinuteClock>(); };
}

TransportCommands* TransportCommands::Of(MainFrame& frame) {
  // Looks only among the frame's direct children.
  return frame.findChild<TransportCommands*>(QStringLiteral("transport_commands"),
                                             Qt::FindDirectChildrenOnly);
}

PostWindow* TransportCommands::post_window() const {
  // Null when the application holds no post window.
  return qobject_cast<PostWindow*>(app_.post_window());
}

void TransportCommands::SetState(ConnectionState state) {
  app_.settings().set_connection_state(state);
  frame_.RefreshCommandStates();
}

void TransportCommands::Connect() {
  Settings& settings = app_.settings();
  std::string login;
  std::string password;
  {
    ConnectDialog dialog(app_, settings.UserName(), &frame_);
    // The dialog is destroyed before the session opens; any answer but Accepted cancels.
    if (app_.prompt().RunDialog(dialog) != QDialog::Accepted) return;
    login = dialog.Login();
    password = dialog.Password();
  }
  if (login.empty()) {
    app_.ShowMessage(QString::fromUtf8(kStrNoLogin));
    return;
  }
  // The login name is kept even if connecting fails afterwards.
  settings.SetUserName(login);
  if (settings.Server().empty()) {
    app_.ShowMessage(QString::fromUtf8(kStrNoServer));
    return;
  }
  const int session = ruzirir::SessionOpen(login, password, settings.Server(),
                                           MakeHostProfile(settings, platform::ConfigDir()));
  // -1 means no session could be opened.
  if (session == -1) {
    app_.ShowMessage(QString::fromUtf8(kStrNoSocket));
    return;
  }
  int waiting = -1;
  {
    HostCall call(app_, &frame_, QString::fromUtf8(kStatusConnecting));
    // This count is the login test: a negative result closes the session again.
    waiting = HostMailbox(session, call).CountWaiting();
  }
  if (waiting < 0) {
    ruzirir::SessionClose(session);
    return;
  }
  // Only a proven session is stored; Connected then enables the online commands.
  app_.set_host_session(session);
  SetState(ConnectionState::Connected);

  // The directory database is loaded at connect by the directory subsystem.

  OpenPostWindow();
  // Comes after the post window opens; see the reason inside.
  OfferOutbox();
}

void TransportCommands::OpenPostWindow() {
  // The window owns its clock; if Create fails it is deleted and never handed to the application.
  auto* post = new PostWindow(app_, clock_factory_());
  if (!post->Create()) {
    delete post;
    return;
  }
  // The application holds the window before Start posts its first reset.
  app_.SetPostWindow(post);
  // A first check at once; without a running timer there are no checks at all.
  if (post->Start()) MessageTable::Post(post, UM_POST_CHECK);
}

void TransportCommands::ClosePostWindow() {
  // close() is not spontaneous, so closeEvent accepts it, stops the clock and the window deletes
  // itself; the application's pointer is cleared whether or not a window was found.
  if (PostWindow* post = post_window()) post->close();
  app_.SetPostWindow(nullptr);
}

void TransportCommands::OfferOutbox() {
  int waiting = 0;
  // A shown outbox is counted through its open folder instead of being opened a second time.
  if (ShowsFolder(app_, kOutbox)) {
    waiting = app_.shown_folder()->folder().GetCount();
  } else {
    store::MailFolder outbox(app_.settings().HomeDir());
    // An outbox that does not open counts as 0, so no question is asked.
    if (outbox.OpenFolder(kOutbox)) waiting = outbox.GetCount();
  }
  if (waiting <= 0) return;
  const MessageAnswer answer = app_.ShowMessage(QString::fromUtf8(kStrOutboxWaiting),
                                                {MessageButtons::kYesNo, MessageIcon::kQuestion});
  // Sent now rather than posted: the first new-mail check, posted when the post window
  // opened, would otherwise hold the session and the send would be refused as busy.
  if (answer == MessageAnswer::kYes) SendAll(app_, frame_);
}

void TransportCommands::AskDeleteReadOnHost() {
  const MessageAnswer answer = app_.ShowMessage(QString::fromUtf8(kStrDeleteReadOnHost),
                                                {MessageButtons::kYesNo, MessageIcon::kQuestion});
  // Yes runs a receive with delete_read set; No does nothing.
  if (answer == MessageAnswer::kYes) Receive(true);
}

void TransportCommands::Receive(bool delete_read) {
  Settings& settings = app_.settings();
  // Offline returns silently; Busy is told to the user.
  if (settings.connection_state() == ConnectionState::Offline) return;
  if (settings.connection_state() == ConnectionState::Busy) {
    app_.ShowMessage(QString::fromUtf8(kStrTransferRunning));
    return;
  }
  const std::string home = settings.HomeDir();
  // Checked before Busy is set, so a missing home leaves the state untouched.
  if (!HomeDirectoryExists(home)) {
    app_.ShowMessage(QString::fromUtf8(kStrNoHomeDirectory));
    return;
  }
  SetState(ConnectionState::Busy);

  // The mail goes into the shown inbox object when the inbox is shown, else into one
  // opened for the receive.
  const bool inbox_shown = ShowsFolder(app_, kInbox);
  // Holds a folder only when the inbox is not shown; reset() closes it at the end.
  std::optional<store::MailFolder> separate;
  store::MailFolder* inbox = nullptr;
  if (inbox_shown) {
    inbox = &app_.shown_folder()->folder();
  } else {
    separate.emplace(home);
    if (separate->OpenFolder(kInbox)) inbox = &*separate;
  }
  // For a shown inbox, the old count is the row where new mail begins; -1 otherwise.
  int position = inbox_shown ? inbox->GetCount() : -1;

  MailReceiver receiver(home);
  const std::string download_path = MailReceiver::DownloadPath(home);
  // Mail that an interrupted receive left behind goes in first; while it cannot, nothing
  // new is fetched over it.
  if (inbox == nullptr || !receiver.FinishInterruptedAppend(*inbox)) {
    // Back to Connected before the message, since nothing was fetched.
    SetState(ConnectionState::Connected);
    app_.ShowMessage(ReceiveFailureText(receiver, download_path));
    return;
  }

  int waiting_after = 0;
  int received = 0;
  {
    HostCall call(app_, &frame_,
                  QString::fromUtf8(delete_read ? kStatusDeletingRead : kStatusReceiving));
    HostMailbox mailbox(app_.host_session(), call);
    // Deleting read mail overrides MailRead; otherwise MailRead decides whether read mail is
    // fetched too.
    const int read_mode =
        delete_read ? ruzirir::kDeleteReadFirst
                    : (settings.MailRead() != 0 ? ruzirir::kAlsoRead : ruzirir::kUnreadOnly);
    // waiting_after receives the count still on the host, which becomes the post window's new
    // baseline.
    received = receiver.Download(mailbox, settings.MailDel() != 0, read_mode, &waiting_after);
  }
  SetState(ConnectionState::Connected);
  // The host reports its own failures; ours (the download file, its record) are told here.
  if (received < 0 && receiver.error() != MailReceiver::Error::kNone) {
    app_.ShowMessage(ReceiveFailureText(receiver, download_path));
  }

  // With nothing new, the caret's row (at least 0) is kept instead of the old end.
  if (received <= 0 && position != -1) position = std::max(0, frame_.CaretRow());

  // Whatever the file holds is appended, also after a failed download.
  if (!receiver.AppendDownload(*inbox)) {
    app_.ShowMessage(ReceiveFailureText(receiver, download_path));
  }
  if (inbox_shown) {
    // A MailSortType other than 0 sets the position to -1.
    inbox->CloseFolder();  // reopened below
    if (settings.MailSortType() != 0) position = -1;
  } else {
    separate.reset();
  }

  // Row 0 is selected now and opened later, with position, when the posted message arrives.
  frame_.SelectFolderRow(0);
  MessageTable::Post(&frame_, UM_OPEN_FOLDER, 0, position);
  // The count restarts from what still waits, so mail left on the host is not announced again.
  if (PostWindow* post = post_window()) MessageTable::Post(post, UM_POST_RESET, waiting_after);
}

void TransportCommands::Disconnect() {
  const MessageAnswer answer = app_.ShowMessage(
      QString::fromUtf8(kStrDisconnect), {MessageButtons::kOkCancel, MessageIcon::kInformation});
  if (answer != MessageAnswer::kOk) return;
  // When busy, a second question follows, and any answer but Yes keeps the connection.
  if (app_.IsBusy()) {
    const MessageAnswer busy = app_.ShowMessage(QString::fromUtf8(kStrDisconnectWhileBusy),
                                                {MessageButtons::kYesNo, MessageIcon::kQuestion});
    if (busy != MessageAnswer::kYes) return;
  }
  // The post window goes first, so its clock stops and no check is posted on a session about to
  // close.
  ClosePostWindow();

  Settings& settings = app_.settings();
  const std::string home_before = settings.HomeDir();
  // The folder list is shown again only when activating the host settings changed the home
  // directory.
  settings.ActivateHostSettings();
  SetState(ConnectionState::Offline);
  if (settings.HomeDir() != home_before) frame_.ShowHomeDirectoryFolders();

  // -1 marks no session: the session is closed only when one exists, and the marker is then reset.
  if (app_.host_session() != -1) ruzirir::SessionClose(app_.host_session());
  app_.set_host_session(-1);
}

void RegisterTransportCommands(Application& app, MainFrame& frame) {
  auto* commands = new TransportCommands(app, frame);
  CommandTable<MainState>& table = frame.commands();
  // Connect is enabled only offline; the other three only online.
  const auto offline = [](const MainState& state) { return !state.online(); };
  const auto online = [](const MainState& state) { return state.online(); };
  table.Register(
      kCmdConnect, QString::fromUtf8("接続(&C)..."), [commands] { commands->Connect(); }, offline);
  table.Register(
      kCmdReceive, QString::fromUtf8("ﾒｰﾙ読込(&H)"), [commands] { commands->Receive(false); },
      online);
  table.Register(
      kCmdDeleteReadOnHost, QString::fromUtf8("既読ﾒｰﾙ削除(&L)..."),
      [commands] { commands->AskDeleteReadOnHost(); }, online);
  table.Register(
      kCmdDisconnect, QString::fromUtf8("接続解除(&D)..."), [commands] { commands->Disconnect(); },
      online);
}

}  // namespace mirl
