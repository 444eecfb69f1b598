/*
 * Implements the main window's two send commands. SendAll sends what waits in the outbox through
 * OutboxSender, holding the connection state at Busy and closing the shown outbox while it
 * changes. SendFile turns a chosen file into Base64 text in the shared body file and asks for its
 * addresses. It then stores the mail in the outbox (SendOffline), or sends it over a
 * HostSendSession and stores it only when the send fails. The body file is emptied once the mail
 * is sent or stored, or when the dialog is cancelled. RegisterSendCommands adds both to the
 * frame's command table.
 */
#include "gui/transport/send_commands.h"

#include <QDialog>
#include <QFileInfo>
#include <ctime>

#include "core/compose/outbox_record.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "core/transport/host_send_session.h"
#include "core/transport/outbox_sender.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/shown_folder.h"
#include "gui/app/wait_cursor.h"
#include "gui/transport/binary_mail_dialog.h"
#include "gui/transport/host_call.h"
#include "gui/transport/send_resources.h"
#include "gui/transport/transport_resources.h"
#include "lib/platform/file_name.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace mirl {
namespace {

const std::string kOutbox(store::kOutboxName);

// The outbox shown in the main window is closed while it changes and shown again after.
class OutboxShownAside {
 public:
  // Remembers whether the outbox was the shown folder; only then is it closed.
  OutboxShownAside(Application& app, MainFrame& frame) : frame_(frame) {
    ShownFolder* shown = app.shown_folder();
    shown_ = shown != nullptr && shown->folder().GetName() == kOutbox;
    if (shown_) shown->folder().CloseFolder();
  }
  // Works in the destructor, so every return after construction, including the nothing-waiting
  // one, shows the outbox again: its row is selected and an open with position -1 is posted.
  ~OutboxShownAside() {
    if (!shown_) return;
    frame_.SelectFolderRow(kOutboxFolderRow);
    MessageTable::Post(&frame_, UM_OPEN_FOLDER, kOutboxFolderRow, -1);
  }
  OutboxShownAside(const OutboxShownAside&) = delete;
  OutboxShownAside& operator=(const OutboxShownAside&) = delete;

 private:
  MainFrame& frame_;
  bool shown_ = false;
};

}  // namespace

void SendAll(Application& app, MainFrame& frame) {
  Settings& settings = app.settings();
  // Offline returns silently; Busy tells the user a transfer is running.
  if (settings.connection_state() == ConnectionState::Offline) return;
  if (settings.connection_state() == ConnectionState::Busy) {
    app.ShowMessage(QString::fromUtf8(kStrTransferRunning));
    return;
  }
  // Declared before the sender, so it is destroyed after it and the outbox reopens once the sender
  // is gone.
  OutboxShownAside aside(app, frame);
  OutboxSender sender(settings.HomeDir(), settings);
  // A count of zero or below is reported as nothing waiting.
  if (sender.Waiting() <= 0) {
    app.ShowMessage(QString::fromUtf8(kStrNoMailWaiting));
    return;
  }
  // From here until the block ends, Busy keeps the post window's check off the session.
  settings.set_connection_state(ConnectionState::Busy);
  frame.RefreshCommandStates();
  OutboxSendResult result;
  {
    HostCall call(app, &frame, QString::fromUtf8(kStatusSending));
    HostSendSession session(app.host_session(), call);
    result = sender.SendAll(session);
  }
  settings.set_connection_state(ConnectionState::Connected);
  frame.RefreshCommandStates();
  // The host's refusals were shown as they came; these are the program's own.
  for (const std::string& problem : result.problems) app.ShowMessage(FromCp932(problem));
}

namespace {

constexpr int kCmdSendFile = 111;

std::string HomeDirectory(const Settings& settings) {
  std::string home = settings.HomeDir();
  // Adds one "/" when missing, so "/u/mail" becomes "/u/mail/"; an empty home stays empty.
  if (!home.empty() && home.back() != '/') home += '/';
  return home;
}

}  // namespace

void SendFile(Application& app, MainFrame& frame) {
  const std::string body_path = app.shared_body_path();
  const QFileInfo body_info(FromCp932(body_path));
  // A non-empty body file holds unsent text, and any answer but Yes keeps it and cancels.
  if (body_info.exists() && body_info.size() > 0 &&
      app.ShowMessage(QString::fromUtf8(kStrClearUnsent),
                      {MessageButtons::kYesNo, MessageIcon::kQuestion}) != MessageAnswer::kYes) {
    return;
  }
  Settings& settings = app.settings();
  const std::string home = HomeDirectory(settings);
  const QString file =
      app.prompt().OpenFileName(&frame, QString::fromUtf8(kSendFileTitle), FromCp932(home),
                                QString::fromUtf8(kAllFilesFilter));
  // Empty when the file dialog was cancelled.
  if (file.isEmpty()) return;
  const std::string native_body = platform::NativePath(body_path);
  // Opening with "wb" truncates the body file to zero bytes; a failed open is ignored.
  auto clear_body = [&native_body] {
    if (std::FILE* body = std::fopen(native_body.c_str(), "wb")) std::fclose(body);
  };
  bool encoded = false;
  {
    const WaitCursor wait;
    // Cleared first so a failed encoding cannot leave old text behind.
    clear_body();
    // Success needs a body path, a successful encode and a non-empty result; an empty file counts
    // as no text.
    encoded = !body_path.empty() &&
              ruvivaz::Base64EncodeFile(file.toUtf8().toStdString(), native_body) &&
              QFileInfo(FromCp932(body_path)).size() > 0;
  }
  if (!encoded) {
    app.ShowMessage(QString::fromUtf8(kStrNoText));
    return;
  }
  // The dialog gets the file's bare name in CP932.
  BinaryMailDialog dialog(app, ToCp932(QFileInfo(file).fileName()), &frame);
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) {
    // Cancelling the addresses discards the encoded body.
    clear_body();
    return;
  }
  frame.RefreshCommandStates();

  compose::OutboxMail mail;
  mail.subject = dialog.Subject();
  mail.to = dialog.To();
  mail.cc = dialog.Cc();
  mail.bcc = dialog.Bcc();
  mail.reply_to = dialog.ReplyTo();
  // Stored as binary Shift-JIS, matching the kanji code and type of the direct send below.
  mail.type = compose::kTypeBinary;
  mail.mail_code = compose::kCodeSjis;
  // Captures by reference, so it writes the mail as it stands when called, stamped with the
  // current time; its error text is not used.
  auto store_in_outbox = [&] {
    std::string error;
    return compose::WriteOutboxRecord(home, mail, settings, body_path, std::time(nullptr), &error);
  };

  // In SendOffline the mail only goes to the outbox, and afterwards the state drops to Offline
  // whether or not storing worked.
  if (settings.connection_state() == ConnectionState::SendOffline) {
    if (store_in_outbox()) {
      clear_body();
    } else {
      app.ShowMessage(QString::fromUtf8(kStrFileNotKept));
    }
    settings.set_connection_state(ConnectionState::Offline);
    frame.RefreshCommandStates();
    return;
  }

  ruzirir::SendRequest request;
  request.from_address = settings.MailAdr();
  request.full_name = settings.RealUserName();
  request.to = mail.to;
  request.cc = mail.cc;
  request.bcc = mail.bcc;
  request.reply_to = mail.reply_to;
  request.subject = mail.subject;
  request.body_path = body_path;
  request.kanji_code = ruzirir::kKanjiSjis;
  request.type = ruzirir::kMailBinary;
  bool sent = false;
  {
    HostCall call(app, &frame, QString::fromUtf8(kStatusSending));
    HostSendSession session(app.host_session(), call);
    // End runs only after a successful Begin; a failed Begin leaves sent false.
    if (session.Begin()) {
      sent = session.Send(request);
      session.End();
    }
  }
  settings.set_connection_state(ConnectionState::Connected);
  frame.RefreshCommandStates();
  // A file that did not go is kept, in the outbox, and the user is told.
  if (sent) {
    clear_body();
  } else if (store_in_outbox()) {
    clear_body();
    app.ShowMessage(QString::fromUtf8(kStrFileKeptInOutbox));
  } else {
    // Only here is the body file left as it is, since the mail is in neither place.
    app.ShowMessage(QString::fromUtf8(kStrFileNotKept));
  }
}

// Send file has no enable test; send all is enabled only online.
void RegisterSendCommands(Application& app, MainFrame& frame) {
  frame.commands().Register(kCmdSendFile, QString::fromUtf8("ﾌｧｲﾙを送信(&B)..."),
                            [&app, &frame] { SendFile(app, frame); });
  frame.commands().Register(
      kCmdSendAll, QString::fromUtf8("送信ﾄﾚｲ内のﾒｰﾙ送信(&S)"),
      [&app, &frame] { SendAll(app, frame); },
      [](const MainState& state) { return state.online(); });
}

}  // namespace mirl
