/*
 * Bridges the editor window and the composition core. StoreInOutbox converts the editor's header
 * fields to CP932, adds the signature path and attachments, and passes them with the body file to
 * compose::WriteOutboxRecord, stamped with the current time. A failure shows the core's error
 * text. GeneralTemplateForFile expands the new-mail template with the same settings and current
 * time, unless the templates turn off templates for files.
 */
#include "gui/compose/outbox_transfer.h"

#include <ctime>

#include "core/compose/message_templates.h"
#include "core/compose/outbox_mail.h"
#include "core/compose/outbox_record.h"
#include "core/compose/template_expansion.h"
#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/compose/send_editor.h"

namespace mirl {
namespace {

// Every text field is converted to CP932 here. In destination-list mode the editor's address
// accessors return empty strings, so the record carries no addresses.
compose::OutboxMail MailOf(const Application& app, const SendEditor& editor) {
  compose::OutboxMail mail;
  mail.subject = ToCp932(editor.Subject());
  mail.to = ToCp932(editor.To());
  mail.cc = ToCp932(editor.Cc());
  mail.bcc = ToCp932(editor.Bcc());
  mail.reply_to = ToCp932(editor.ReplyTo());
  const Settings& settings = app.settings();
  // A signature path exists only when the checkbox is on and a name is chosen. It is the home
  // directory with a '/' added if missing, then the name, e.g. "/home/u" and "a.sig" give
  // "/home/u/a.sig".
  if (editor.AddSignature() && !editor.SignatureName().isEmpty()) {
    std::string home = settings.HomeDir();
    if (!home.empty() && home.back() != '/') home += '/';
    mail.signature_path = home + ToCp932(editor.SignatureName());
  }
  for (const QString& file : editor.Attachments()) mail.attachments.push_back(ToCp932(file));
  // The record's type follows from the attachments alone: any attachment file makes it a mail with
  // attachments.
  mail.type = mail.attachments.empty() ? compose::kTypeText : compose::kTypeWithAttachments;
  mail.mail_code = editor.MailCode();
  return mail;
}

}  // namespace

bool StoreInOutbox(Application& app, const SendEditor& editor, const std::string& body_path) {
  const compose::OutboxMail mail = MailOf(app, editor);
  const Settings& settings = app.settings();
  std::string error;
  if (compose::WriteOutboxRecord(settings.HomeDir(), mail, settings, body_path, std::time(nullptr),
                                 &error)) {
    return true;
  }
  app.ShowMessage(FromCp932(error));
  return false;
}

std::string GeneralTemplateForFile(Application& app) {
  // The templates of this run, as the template dialog last left them.
  const compose::MessageTemplates& templates = app.message_templates();
  // A nonzero NotUseReadFile switches the template off, and the empty result adds nothing before
  // the file's content.
  if (templates.NotUseReadFile() != 0) return {};
  return compose::ExpandTemplate(templates, compose::TemplateKind::kNewMail, nullptr, -1,
                                 app.settings(), std::time(nullptr));
}

}  // namespace mirl
