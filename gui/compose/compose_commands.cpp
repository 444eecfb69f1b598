#include "gui/compose/compose_commands.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QDialog>
#include <QTextCursor>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "core/compose/compose_texts.h"
#include "core/compose/message_templates.h"
#include "core/compose/outbox_folder.h"
#include "core/compose/prepared_mail.h"
#include "core/compose/template_expansion.h"
#include "core/message/mail_list.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_edit.h"
#include "gui/app/cp932_text.h"
#include "gui/app/mail_list_model.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/shown_folder.h"
#include "gui/app/wait_cursor.h"
#include "gui/compose/compose_command_resources.h"
#include "gui/compose/external_editor_dialog.h"
#include "gui/compose/send_editor.h"
#include "gui/compose/signature_dialog.h"
#include "gui/compose/template_dialog.h"
#include "lib/platform/file_name.h"

namespace mirl {
namespace {

// The main window's delete-mail command: re-edit takes its record out of the outbox by it.
constexpr int kCmdDeleteMailsToTrash = 118;

// Replaces the shared body file's content with `text` (CP932, "\n" lines); false when the
// file could not be written.
bool WriteSharedBody(Application& app, std::string_view text) {
  const std::string& path = app.shared_body_path();
  if (path.empty()) return false;
  std::FILE* file = std::fopen(platform::NativePath(path).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// Raises the editor that exists; false when there is none.
bool RaiseExistingEditor(Application& app) {
  if (app.send_editor() == nullptr) return false;
  OpenSendEditor(app, {});
  return true;
}

// The mail under the mail list's caret (load-order number), or -1.
int CaretMessage(Application& app, MainFrame& frame) {
  ShownFolder* shown = app.shown_folder();
  const int row = frame.CaretRow();
  if (shown == nullptr || row < 0 || shown->folder().GetCount() == 0) return -1;
  return shown->list().RowToMessage(row);
}

// Shows the message of a composition text (CP932).
void Show(Application& app, const compose::MessageText& message) {
  app.ShowMessage(FromCp932(message.text));
}

// Starts a new mail: the new-mail template and `body` in the shared body file, then the
// editor with the presets. An editor that exists is only raised.
void StartNewMail(Application& app, const EditorPresets& presets, std::string_view body = {}) {
  if (RaiseExistingEditor(app)) return;
  {
    const WaitCursor wait;
    std::string text =
        compose::ExpandTemplate(app.message_templates(), compose::TemplateKind::kNewMail, nullptr,
                                -1, app.settings(), std::time(nullptr));
    text += body;
    if (!WriteSharedBody(app, text)) {
      Show(app, compose::kTempFileMessage);
      return;
    }
  }
  OpenSendEditor(app, presets);
}

// Reply (all or to the sender only) and forward share their steps; only the preparation,
// and the replied mark, differ.
enum class Answer { kReply, kReplyAll, kForward };

void AnswerMail(Application& app, MainFrame& frame, Answer answer) {
  if (RaiseExistingEditor(app)) return;
  ShownFolder* shown = app.shown_folder();
  const int m = CaretMessage(app, frame);
  if (shown == nullptr || m < 0) return;
  store::MailFolder& folder = shown->folder();
  compose::PrepareResult prepared;
  {
    const WaitCursor wait;
    const std::time_t now = std::time(nullptr);
    prepared =
        answer == Answer::kForward
            ? compose::PrepareForward(folder, m, app.message_templates(), app.settings(), now)
            : compose::PrepareReply(folder, m, answer == Answer::kReplyAll, app.message_templates(),
                                    app.settings(), now);
  }
  if (!prepared.ok()) {
    const std::string_view text = compose::RefusalText(prepared.refusal);
    if (!text.empty()) app.ShowMessage(FromCp932(text));
    return;
  }
  if (!WriteSharedBody(app, prepared.mail.text)) {
    Show(app, compose::kTempFileMessage);
    return;
  }
  if (answer != Answer::kForward) {
    // Marked at once, before anything is sent: the list line shows it from now on.
    if (compose::MarkReplied(folder, m)) frame.mail_model().RowChanged(frame.CaretRow());
  }
  EditorPresets presets;
  presets.to = prepared.mail.to;
  presets.cc = prepared.mail.cc;
  presets.subject = prepared.mail.subject;
  OpenSendEditor(app, presets);
}

// The body pane's selection with the quote prefix of the shown mail before every line it
// touches, onto the clipboard. The pane holds the mail in every character it carries, so
// the lines are quoted as Unicode text and only the prefix comes from CP932.
void QuotedCopy(Application& app, MainFrame& frame) {
  ShownFolder* shown = app.shown_folder();
  if (shown == nullptr || !frame.CurrentState().mails()) return;
  BodyEdit& body = *frame.body();
  QTextCursor cursor = body.textCursor();
  if (!cursor.hasSelection()) return;
  QString selection = cursor.selectedText();
  selection.replace(QChar::ParagraphSeparator, u'\n');
  const int shown_message = shown->folder().shown_message();
  const std::string prefix = compose::QuotePrefix(
      app.message_templates(), shown_message >= 0 ? &shown->folder() : nullptr, shown_message);
  const QByteArray quoted = QByteArray::fromStdString(compose::QuoteLines(
      selection.toUtf8().toStdString(), FromCp932(prefix).toUtf8().toStdString()));
  QApplication::clipboard()->setText(QString::fromUtf8(quoted));
  cursor.clearSelection();
  body.setTextCursor(cursor);
}

// Re-edit of the selected outbox record: its body and options go to a new editor, and the
// record itself into the trash, from where it can still be recovered.
void ReEdit(Application& app, MainFrame& frame) {
  if (RaiseExistingEditor(app)) return;
  ShownFolder* shown = app.shown_folder();
  const int m = CaretMessage(app, frame);
  if (shown == nullptr || m < 0) return;
  store::MailFolder& folder = shown->folder();

  EditorPresets presets;
  {
    const WaitCursor wait;
    compose::OutboxRecord record;
    if (!compose::ReadOutboxRecord(folder, m, record)) {
      Show(app, compose::kFileOpenMessage);
      return;
    }
    if (!WriteSharedBody(app, record.body)) {
      Show(app, compose::kTempFileMessage);
      return;
    }
    presets.re_edit = true;
    presets.to = record.mail.to;
    presets.cc = record.mail.cc;
    presets.subject = record.mail.subject;
    presets.bcc = record.mail.bcc;
    presets.reply_to = record.mail.reply_to;
    presets.attachments = record.mail.attachments;
    presets.mail_code = record.mail.mail_code;
    presets.keep_copy = record.keep_copy;
  }
  // The record leaves the outbox through the main window's delete command. When it could
  // not be moved it stays where it is, and no second copy is opened for editing: a transfer
  // from that editor would put the mail in the outbox twice.
  const int count = folder.GetCount();
  frame.ExecuteCommand(kCmdDeleteMailsToTrash);
  if (folder.GetCount() != count - 1) {
    WriteSharedBody(app, {});
    app.ShowMessage(FromCp932(store::kSaveFailedText));
    return;
  }
  app.ShowMessage(QString::fromUtf8(kStrReEditDeleted));
  OpenSendEditor(app, presets);
}

void EditTemplates(Application& app, MainFrame& frame) {
  TemplateDialog dialog(app, &frame);
  dialog.SetTemplates(app.message_templates());
  if (app.prompt().RunDialog(dialog) == QDialog::Accepted)
    dialog.StoreInto(app.message_templates());
}

void EditSignatures(Application& app, MainFrame& frame) {
  SignatureDialog dialog(app, &frame);
  app.prompt().RunDialog(dialog);
}

void ExternalEditorSettings(Application& app, MainFrame& frame) {
  Settings& settings = app.settings();
  ExternalEditorDialog dialog(app, &frame);
  dialog.SetValues(
      {settings.UseExtEditor() != 0, FromCp932(settings.Editor()), settings.EdtAutoChk() != 0});
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  const ExternalEditorValues values = dialog.Values();
  settings.SetUseExtEditor(values.use_external ? 1 : 0);
  settings.SetEditor(ToCp932(values.editor));
  settings.SetEdtAutoChk(values.manual_end ? 1 : 0);
}

// UTF-8 bytes of `text` with its %-escapes decoded.
std::string Unescape(const QString& text) {
  return QByteArray::fromPercentEncoding(text.toUtf8()).toStdString();
}

// One line of text: line breaks become blanks, other control characters go.
QString OneLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  QString line;
  for (const QChar c : text) {
    if (c == u'\r' || c == u'\n' || c == u'\t') {
      line += u' ';
    } else if (c.category() != QChar::Other_Control) {
      line += c;
    }
  }
  return line;
}

std::string OneLineCp932(const std::string& utf8) {
  return ToCp932(OneLine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
}

void AppendAddress(std::string& field, const std::string& address) {
  if (address.empty()) return;
  if (!field.empty()) field += ',';
  field += address;
}

}  // namespace

MailToLink ParseMailTo(const std::string& cp932_after_scheme) {
  const QString link = FromCp932(cp932_after_scheme);
  const qsizetype question = link.indexOf(u'?');
  MailToLink result;
  // Addresses and the subject are header fields: one line each.
  result.to = OneLineCp932(Unescape(link.left(question)));
  if (question < 0) return result;
  for (const QString& pair : link.mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf(u'=');
    const QString name = pair.left(equals).toLower();
    const std::string value = equals < 0 ? std::string() : Unescape(pair.mid(equals + 1));
    if (name == QStringLiteral("to")) {
      AppendAddress(result.to, OneLineCp932(value));
    } else if (name == QStringLiteral("cc")) {
      AppendAddress(result.cc, OneLineCp932(value));
    } else if (name == QStringLiteral("subject")) {
      result.subject = OneLineCp932(value);
    } else if (name == QStringLiteral("body")) {
      QString body = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
      body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      body.replace(u'\r', u'\n');
      if (!body.isEmpty() && !body.endsWith(u'\n')) body += u'\n';
      result.body = ToCp932(body);
    }
  }
  return result;
}

void RegisterComposeCommands(Application& app, MainFrame& frame) {
  CommandTable<MainState>& commands = frame.commands();
  const auto mails_and_one = [](const MainState& state) { return state.mails() && state.one(); };
  commands.Register(kCmdNewMail, QString::fromUtf8("新規送信(&N)..."),
                    [&app] { StartNewMail(app, {}); });
  commands.Register(
      kCmdReply, QString::fromUtf8("送信者へ返信(&R)..."),
      [&app, &frame] { AnswerMail(app, frame, Answer::kReply); }, mails_and_one);
  commands.Register(
      kCmdReplyAll, QString::fromUtf8("全員へ返信(&Y)..."),
      [&app, &frame] { AnswerMail(app, frame, Answer::kReplyAll); }, mails_and_one);
  commands.Register(
      kCmdForward, QString::fromUtf8("転送(&F)..."),
      [&app, &frame] { AnswerMail(app, frame, Answer::kForward); }, mails_and_one);
  commands.Register(
      kCmdQuotedCopy, QString::fromUtf8("引用付ｺﾋﾟｰ(&R)"),
      [&app, &frame] { QuotedCopy(app, frame); },
      [](const MainState& state) { return state.body_selection; });
  commands.Register(
      kCmdReEdit, QString::fromUtf8("再編集(&K)"), [&app, &frame] { ReEdit(app, frame); },
      [](const MainState& state) {
        return state.shown_is_outbox && state.mails() && state.selected_count == 1;
      });
  commands.Register(kCmdTemplates, QString::fromUtf8("定型ﾒｯｾｰｼﾞ(&M)..."),
                    [&app, &frame] { EditTemplates(app, frame); });
  commands.Register(kCmdSignatures, QString::fromUtf8("ｼｸﾞﾈｰﾁｬ(&S)..."),
                    [&app, &frame] { EditSignatures(app, frame); });
  commands.Register(kCmdExternalEditorSettings, QString::fromUtf8("電文作成外部ｴﾃﾞｨﾀの設定(&E)..."),
                    [&app, &frame] { ExternalEditorSettings(app, frame); });

  // A mailto: link and the body pop-up's mail-to start the mail here.
  frame.SetNewMailStarter([&app](const std::string& link) {
    const MailToLink mail = ParseMailTo(link);
    EditorPresets presets;
    presets.to = mail.to;
    presets.cc = mail.cc;
    presets.subject = mail.subject;
    StartNewMail(app, presets, mail.body);
    return true;
  });
}

}  // namespace mirl
