#include "core/compose/prepared_request.h"

#include "core/compose/address_fields.h"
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
  prepared = PreparedRequest();
  OutboxHeader header;
  AddressFields fields;
  if (!ReadOutboxHeader(folder, index, header) || !ReadAddressFields(folder, index, fields))
    return fail(kFileOpenMessage.text);

  std::string body;
  const bool copied = folder.WriteBodyTo(
      index,
      [&body](std::string_view line) {
        body.append(line);
        return true;
      },
      /*no_quote=*/true);
  if (!copied) return fail(kFileOpenMessage.text);
  if (!prepared.body_.Create(platform::kTempPrefix) || !prepared.body_.Write(body)) {
    prepared.body_.Remove();
    return fail(kTempFileMessage.text);
  }

  ruzirir::SendRequest& request = prepared.request_;
  request.from_address = settings.MailAdr();
  request.full_name = settings.RealUserName();
  // The lists as the editor stored them: the list extractor would keep only their first
  // address, and the others would silently not be sent to.
  request.to = fields.to;
  request.cc = fields.cc;
  request.bcc = header.bcc;
  request.reply_to = header.reply_to;
  request.subject = fields.subject;
  request.body_path = prepared.body_.path();
  // The signature was made part of the body when the record was written.
  request.signature_path.clear();
  if (header.type == kTypeWithAttachments) {
    for (const std::string& path : header.attachments) {
      request.attachments.push_back(ruzirir::Attachment{path, {}, false});
    }
  }
  request.kanji_code = header.kanji_code;
  request.type = header.type;
  prepared.keep_copy_ = header.keep_copy;
  return true;
}

}  // namespace compose
