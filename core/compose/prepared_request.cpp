/*
 * Turns an outbox record into a send request. ReadOutboxRecord gives the fields and the unstuffed
 * body, the body is copied into a scratch file owned by PreparedRequest, and the header fields are
 * moved into the request, with the sender taken from the settings.
 */
#include "core/compose/prepared_request.h"

#include "core/compose/compose_texts.h"
#include "core/compose/outbox_folder.h"
#include "core/settings/settings.h"
#include "lib/platform/temp_file_name.h"

namespace compose {

bool RecordToRequest(store::MailFolder& folder, int index, const mirl::Settings& settings,
                     PreparedRequest& prepared, std::string* error) {
  auto fail = [error](std::string_view text) {
    if (error != nullptr) *error = text;
    return false;
  };
  // The object starts fresh, so a reused PreparedRequest carries no field of an earlier record.
  prepared = PreparedRequest();
  OutboxRecord record;
  if (!ReadOutboxRecord(folder, index, record)) return fail(kFileOpenMessage.text);
  // On a failed write the scratch file is removed, so no partial body file is left behind.
  if (!prepared.body_.Create(platform::kTempPrefix) || !prepared.body_.Write(record.body)) {
    prepared.body_.Remove();
    return fail(kTempFileMessage.text);
  }

  OutboxMail& mail = record.mail;
  ruzirir::SendRequest& request = prepared.request_;
  request.from_address = settings.MailAdr();
  request.full_name = settings.RealUserName();
  // `record` is local and not used afterwards, so its strings are moved rather than copied.
  request.to = std::move(mail.to);
  request.cc = std::move(mail.cc);
  request.bcc = std::move(mail.bcc);
  request.reply_to = std::move(mail.reply_to);
  request.subject = std::move(mail.subject);
  request.body_path = prepared.body_.path();
  // The signature was made part of the body when the record was written.
  request.signature_path.clear();
  // AddFile paths are passed on only for kTypeWithAttachments; any other type ignores them.
  if (mail.type == kTypeWithAttachments) {
    for (std::string& path : mail.attachments) {
      request.attachments.push_back(ruzirir::Attachment{std::move(path), {}, false});
    }
  }
  request.kanji_code = mail.mail_code;
  request.type = mail.type;
  prepared.keep_copy_ = record.keep_copy;
  return true;
}

}  // namespace compose
