/*
 * Sends the send editor's mail through the host library. It goes either to the addresses typed in
 * the editor or, in destination-list mode, to each entry of a list supplied through
 * SetDestinationListSource. Both paths take the same steps in order: the field check, the choice
 * of mail code in ChooseCode, a confirmation that also stores the signature and keep-copy choices,
 * then a temporary body file and a session. EditorCall wraps the library calls, disabling the
 * editor and showing what the library reports, while SendingFlag marks the editor busy for the
 * whole command. InstallEditorSend adds the send command through the editor's creation hook, and
 * RegisterDestinationListSend adds the main window's command that opens the editor in list mode.
 */
#include "gui/compose/editor_send.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

#include "core/compose/outbox_record.h"
#include "core/compose/temp_file.h"
#include "core/settings/settings.h"
#include "core/transport/destination_sender.h"
#include "core/transport/host_profile.h"
#include "core/transport/host_send_session.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/compose/editor_resources.h"
#include "gui/compose/send_editor.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"

namespace mirl {
namespace {

constexpr char kStrNoDestinations[] = "有効な宛先ﾘｽﾄ登録者が存在しません。";      // 8
constexpr char kStrStartSend[] = "ﾒｰﾙの送信を開始します。";                       // 14
constexpr char kStrNoSocket[] = "使用可能なｿｹｯﾄがありません。";                   // 179
constexpr char kStrListOffline[] = "ｵﾌﾗｲﾝ時は、宛先ﾘｽﾄを使って送信できません。";  // 197
constexpr char kStatusSending[] = "ﾒｰﾙ送信中...";
// The sending progress dialog 119, its text 1039 and its button 2.
constexpr char kProgressTitle[] = "ﾒｰﾙ送信中...";
constexpr char kProgressStop[] = "中断(&S)";
constexpr char kProgressEntry[] = "%1さん...";
// Asked before a mail whose text the chosen code cannot carry leaves.
constexpr char kStrOutsideCodes[] =
    "次の文字は JIS・ｼﾌﾄJIS・EUC では送れません。\n%1\n\n"
    "UTF-8 で送信しますか。\n"
    "[いいえ] はこれらの文字を〓に置き換えて送信し、[ｷｬﾝｾﾙ] は編集に戻ります。";
// The mail-code value that ChooseCode and MailText treat as UTF-8.
constexpr int kUtf8Code = 3;

QString U8(const char* text) { return QString::fromUtf8(text); }

// The editor disabled, the wait cursor and the editor's status text for one call into the
// host library; what the library reports is shown.
class EditorCall : public ruzirir::HostListener {
 public:
  // The status text is saved first so the destructor can restore it. processEvents repaints the
  // disabled editor and the wait cursor before the blocking call, without taking user input.
  explicit EditorCall(SendEditor& editor) : editor_(editor), status_(editor.StatusText()) {
    editor_.SetStatusText(U8(kStatusSending));
    editor_.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // The destructor runs on every way out of the scope, so the editor is re-enabled even when a
  // send fails or returns early.
  ~EditorCall() override {
    QApplication::restoreOverrideCursor();
    editor_.setEnabled(true);
    editor_.SetStatusText(status_);
  }
  EditorCall(const EditorCall&) = delete;
  EditorCall& operator=(const EditorCall&) = delete;

  void ReportError(const std::string& message) override {
    editor_.app().ShowMessage(FromCp932(message), {MessageButtons::kOk, MessageIcon::kExclamation});
  }
  // Keeps non-input events running during long transfers; it returns true on every call.
  bool Progress(Phase, long, long) override {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  }

 private:
  SendEditor& editor_;
  QString status_;
};

// The sending flag for the length of the command, whichever way it ends.
class SendingFlag {
 public:
  // The flag is set in the constructor and cleared in the destructor, so every return from the
  // send functions clears it.
  explicit SendingFlag(SendEditor& editor) : editor_(editor) { editor_.SetSendingInProgress(true); }
  ~SendingFlag() { editor_.SetSendingInProgress(false); }
  SendingFlag(const SendingFlag&) = delete;
  SendingFlag& operator=(const SendingFlag&) = delete;

 private:
  SendEditor& editor_;
};

// The code the mail goes in: the editor's, or UTF-8 when the user takes it for text the
// editor's code cannot carry; -1 when the user goes back to editing. Kept in the editor's
// code, those characters become 〓 (the CP932 conversion puts it in their place).
int ChooseCode(SendEditor& editor) {
  const int code = editor.MailCode();
  // A UTF-8 mail can carry any character, so no field is scanned.
  if (code == kUtf8Code) return code;
  struct Part {
    const char* name;
    QString text;
  };
  const Part parts[] = {{"宛先", editor.To()},        {"写し", editor.Cc()},
                        {"題名", editor.Subject()},   {"Bcc", editor.Bcc()},
                        {"返信先", editor.ReplyTo()}, {"本文", editor.Text()}};
  // At most ten characters are listed and the rest are only counted; 13 finds, for example, give
  // ten lines plus "... (13)".
  constexpr int kShownAtMost = 10;
  QStringList lines;
  int total = 0;
  for (const Part& part : parts) {
    for (const CharOutsideCp932& c : FindCharsOutsideCp932(part.text)) {
      // total keeps counting past the limit so that the count line shows the real number.
      if (++total > kShownAtMost) continue;
      lines << QStringLiteral("%1 %2行 %3桁: %4")
                   .arg(U8(part.name))
                   .arg(c.line)
                   .arg(c.column)
                   .arg(c.character);
    }
  }
  if (total == 0) return code;
  if (total > kShownAtMost) lines << QStringLiteral("... (%1)").arg(total);
  switch (editor.app().ShowMessage(U8(kStrOutsideCodes).arg(lines.join(u'\n')),
                                   {MessageButtons::kYesNoCancel, MessageIcon::kQuestion})) {
    case MessageAnswer::kYes:
      return kUtf8Code;
    case MessageAnswer::kNo:
      return code;
    // Cancel, or closing the box, puts focus back in the body and returns -1, which both callers
    // treat as a return to editing.
    default:
      editor.text_edit()->setFocus();
      return -1;
  }
}

// A text of the mail as the request carries it: UTF-8 in a UTF-8 mail, else CP932.
std::string MailText(const QString& text, int code) {
  return code == kUtf8Code ? text.toUtf8().toStdString() : ToCp932(text);
}

std::string HomeDirectory(const Settings& settings) {
  std::string home = settings.HomeDir();
  // A trailing slash is added so a file name can be appended, as the signature path does; an empty
  // home stays empty.
  if (!home.empty() && home.back() != '/') home += '/';
  return home;
}

// A function-local static, empty until SetDestinationListSource is called, so callers check that
// it is set before calling it.
std::function<DestinationEntries*()>& ListSource() {
  static std::function<DestinationEntries*()> source;
  return source;
}

// Dialog 119: the entry being sent to, and the button that stops between two mails.
class ProgressDialog : public QDialog {
 public:
  explicit ProgressDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dialog_119"));
    setWindowTitle(U8(kProgressTitle));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("control_1039"));
    label_->setMinimumWidth(240);
    layout->addWidget(label_);
    auto* stop = new QPushButton(U8(kProgressStop));
    stop->setObjectName(QStringLiteral("button_2"));
    layout->addWidget(stop, 0, Qt::AlignHCenter);
    // Stopping takes effect only between two mails, because the send loop checks stopped() before
    // each entry.
    connect(stop, &QPushButton::clicked, this, [this] {
      stopped_ = true;
      close();
    });
  }
  void ShowEntry(const std::string& cp932_name) {
    label_->setText(U8(kProgressEntry).arg(FromCp932(cp932_name)));
  }
  bool stopped() const { return stopped_; }

 private:
  QLabel* label_;
  bool stopped_ = false;
};

// The mail of the editor as the request carries it, without its addresses.
ruzirir::SendRequest EditorRequest(SendEditor& editor, int code, const std::string& body_path) {
  const Settings& settings = editor.app().settings();
  ruzirir::SendRequest request;
  // The sender address and name are stored in CP932 and are re-encoded here for the chosen code.
  request.from_address = MailText(FromCp932(settings.MailAdr()), code);
  request.full_name = MailText(FromCp932(settings.RealUserName()), code);
  request.subject = MailText(editor.Subject(), code);
  request.body_path = body_path;
  // The signature path is the home directory plus the chosen name, set only when the box is ticked
  // and a name is given.
  if (editor.AddSignature() && !editor.SignatureName().isEmpty()) {
    request.signature_path = HomeDirectory(settings) + ToCp932(editor.SignatureName());
  }
  for (const QString& file : editor.Attachments()) {
    request.attachments.push_back({ToCp932(file), {}, false});
  }
  request.kanji_code = code;
  // The mail type depends only on whether any attachment is listed.
  request.type = request.attachments.empty() ? ruzirir::kMailText : ruzirir::kMailWithAttachment;
  return request;
}

// Asks string 14 and stores the editor's choices; false when the user cancelled.
bool ConfirmAndStoreChoices(SendEditor& editor) {
  Application& app = editor.app();
  if (app.ShowMessage(U8(kStrStartSend), {MessageButtons::kOkCancel, MessageIcon::kInformation}) !=
      MessageAnswer::kOk) {
    return false;
  }
  Settings& settings = app.settings();
  // The choices are stored only after the user confirms, so a cancelled send leaves the settings
  // as they were.
  settings.SetAddSignature(editor.AddSignature() ? 1 : 0);
  settings.SetOutBoxSave(editor.KeepCopy() ? 1 : 0);
  settings.SetSignature(ToCp932(editor.SignatureName()));
  return true;
}

bool WriteKept(SendEditor& editor, const ruzirir::SendRequest& request, const std::string& to,
               const std::string& cc) {
  Application& app = editor.app();
  compose::OutboxMail kept;
  kept.subject = ToCp932(editor.Subject());
  kept.to = to;
  kept.cc = cc;
  kept.signature_path = request.signature_path;
  kept.type = request.type;
  kept.mail_code = request.kanji_code;
  std::string error;
  // On failure the error text filled in by WriteKeptCopy is shown and false is returned.
  if (compose::WriteKeptCopy(HomeDirectory(app.settings()), kept, app.settings(), request.body_path,
                             std::time(nullptr), &error)) {
    return true;
  }
  app.ShowMessage(FromCp932(error));
  return false;
}

int OpenEditorSession(Application& app) {
  const Settings& settings = app.settings();
  // A result of -1 means no session was opened; the user is told here, so callers only need to
  // return.
  const int session = ruzirir::SessionOpen(settings.UserName(), "", settings.Server(),
                                           MakeHostProfile(settings, platform::ConfigDir()));
  if (session == -1) app.ShowMessage(U8(kStrNoSocket));
  return session;
}

void SendToDestinationList(SendEditor& editor) {
  Application& app = editor.app();
  Settings& settings = app.settings();
  // Offline, the list cannot be sent at all; unlike a single mail, nothing is put in the outbox
  // instead.
  if (settings.connection_state() == ConnectionState::Offline) {
    app.ShowMessage(U8(kStrListOffline));
    return;
  }
  // A source that is not set and an empty list both end the command here.
  DestinationEntries* list = ListSource() ? ListSource()() : nullptr;
  if (list == nullptr || list->Count() == 0) {
    app.ShowMessage(U8(kStrNoDestinations));
    return;
  }
  const SendingFlag sending(editor);
  if (!editor.CheckFields(false)) return;
  const int code = ChooseCode(editor);
  if (code < 0 || !ConfirmAndStoreChoices(editor)) return;
  // SendMailAll is stored as the inverse of the send-each choice, so 1 means one mail for all
  // entries.
  settings.SetSendMailAll(editor.SendToEach() ? 0 : 1);

  compose::TempFile body;
  // The body is written once, before the session opens, because every mail to the list uses the
  // same file.
  if (!body.Create(platform::kTempPrefix) || !body.Write(MailText(editor.Text(), code))) {
    app.ShowMessage(U8(kStrTempFileFailed));
    return;
  }
  const JoinedAddresses joined = JoinAddresses(EntryAddresses(*list));
  // One mail goes to everyone only when the user chose it and all addresses fit in the joined
  // fields; otherwise each entry gets its own mail.
  const bool one_mail = settings.SendMailAll() == 1 && joined.all_fit;
  ruzirir::SendRequest request = EditorRequest(editor, code, body.path());
  // The copy is kept before sending: the list changes while the mails go.
  if (settings.OutBoxSave() != 0) WriteKept(editor, request, joined.to, joined.cc);
  const int session = OpenEditorSession(app);
  if (session == -1) return;

  if (one_mail) {
    request.to = MailText(FromCp932(joined.to), code);
    request.cc = MailText(FromCp932(joined.cc), code);
    bool sent = false;
    {
      EditorCall call(editor);
      if (ruzirir::SendBegin(session, call) == 0) {
        sent = HostSendSession(session, call).Send(request);
        ruzirir::SendEnd(session);
      }
      ruzirir::SessionClose(session);
    }
    if (!sent) return;
    while (list->Count() > 0) list->Remove(0);
    editor.CloseAfterSend();
    return;
  }

  EditorCall call(editor);
  if (ruzirir::SendBegin(session, call) != 0) {
    ruzirir::SessionClose(session);
    return;
  }
  // EditorCall disabled the editor; it is enabled again for the loop while the wait cursor stays
  // set.
  editor.setEnabled(true);
  HostSendSession host(session, call);
  {
    ProgressDialog progress(&editor);
    progress.setModal(true);
    progress.show();
    // One mail at a time, the dialog's events (its button) handled between two.
    while (!progress.stopped() && list->Count() > 0) {
      progress.ShowEntry(list->Name(0));
      // Events are processed before each send so a click on stop is seen, and the check right
      // after catches it.
      QCoreApplication::processEvents();
      if (progress.stopped()) break;
      // Each pass sends to entry 0, and a failed send ends the loop; the loop also ends once the
      // list is empty.
      if (!SendToFirstEntry(host, request, *list)) break;
      QCoreApplication::processEvents();
    }
    progress.close();
  }
  ruzirir::SendEnd(session);
  ruzirir::SessionClose(session);
  // The editor closes only when no entry is left; after a stop or a failure the remaining entries
  // stay in the list.
  if (list->Count() == 0) editor.CloseAfterSend();
}

}  // namespace

void SetDestinationListSource(std::function<DestinationEntries*()> source) {
  ListSource() = std::move(source);
}

void SendFromEditor(SendEditor& editor) {
  Application& app = editor.app();
  Settings& settings = app.settings();
  if (editor.DestinationListMode()) {
    SendToDestinationList(editor);
    return;
  }
  if (settings.connection_state() == ConnectionState::Offline) {
    // Offline, the send command becomes the transfer to the outbox.
    editor.ExecuteCommand(kEdToOutbox);
    return;
  }
  const SendingFlag sending(editor);
  if (!editor.CheckFields(true)) return;
  const int code = ChooseCode(editor);
  if (code < 0) return;
  if (!ConfirmAndStoreChoices(editor)) return;

  compose::TempFile body;
  // The temporary file is only created here; its content is written after SendBegin succeeds.
  if (!body.Create(platform::kTempPrefix)) {
    app.ShowMessage(U8(kStrTempFileFailed));
    return;
  }
  const int session = OpenEditorSession(app);
  if (session == -1) return;

  ruzirir::SendRequest request = EditorRequest(editor, code, body.path());
  request.to = MailText(editor.To(), code);
  request.cc = MailText(editor.Cc(), code);
  request.bcc = MailText(editor.Bcc(), code);
  request.reply_to = MailText(editor.ReplyTo(), code);

  bool sent = false;
  {
    EditorCall call(editor);
    if (ruzirir::SendBegin(session, call) != 0) {
      ruzirir::SessionClose(session);
      return;
    }
    if (body.Write(MailText(editor.Text(), code))) {
      sent = HostSendSession(session, call).Send(request);
    } else {
      app.ShowMessage(U8(kStrTempFileFailed));
    }
    ruzirir::SendEnd(session);
    ruzirir::SessionClose(session);
  }
  if (!sent) return;  // the editor stays open with the mail

  // The kept copy is written only after a successful send, unlike the list path, which writes it
  // before sending.
  if (settings.OutBoxSave() != 0)
    WriteKept(editor, request, ToCp932(editor.To()), ToCp932(editor.Cc()));
  editor.CloseAfterSend();
}

void RegisterDestinationListSend(Application& app, MainFrame& frame) {
  constexpr int kCmdSendToList = 112;
  frame.commands().Register(kCmdSendToList, U8("宛先登録者へﾒｰﾙ送信(&M)..."), [&app] {
    EditorPresets presets;
    presets.destination_list = true;
    // An editor that is open already comes to the front.
    if (app.send_editor() != nullptr) {
      OpenSendEditor(app, presets);
      return;
    }
    if (app.settings().connection_state() == ConnectionState::Offline) {
      app.ShowMessage(U8(kStrListOffline));
      return;
    }
    // Opening the shared body file with "wb" and closing it again empties it before the list-mode
    // editor opens.
    if (!app.shared_body_path().empty()) {
      if (std::FILE* body =
              std::fopen(platform::NativePath(app.shared_body_path()).c_str(), "wb")) {
        std::fclose(body);
      }
    }
    // A null result means the editor window could not be created.
    if (OpenSendEditor(app, presets) == nullptr) app.ShowMessage(U8(kStrWindowCreateFailed));
  });
}

void InstallEditorSend() {
  // The hook registers kEdSend on each editor it is called for, with that editor captured by
  // reference.
  SendEditor::SetCreationHook("send", [](SendEditor& editor) {
    editor.commands().Register(kEdSend, U8("ﾒｰﾙ送信(&S)"), [&editor] { SendFromEditor(editor); });
  });
}

}  // namespace mirl
