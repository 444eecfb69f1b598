/*
 * Reads an outbox record's pseudo-header and the whole record. ReadOutboxHeader scans the header
 * lines, taking the first Bcc, Replay-To, MailCode, Type and OutBoxSave and each non-empty AddFile
 * in order. ReadOutboxRecord joins that with the address fields and the body. Each OutboxFolder
 * accessor re-reads the whole header, so calling several of them reads it several times.
 */
#include "core/compose/outbox_folder.h"

#include <optional>
#include <string_view>

#include "core/compose/address_fields.h"
#include "core/compose/compose_texts.h"
#include "core/message/message_reader.h"

namespace compose {
namespace {

// An exact, case-sensitive prefix test with ": " included, so "bcc: x" and "Bcc:x" do not match.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view field) {
  if (!line.starts_with(field)) return std::nullopt;
  return line.substr(field.size());
}

// Any other value, including an empty one, reads as Shift-JIS.
int KanjiCodeOf(std::string_view value) {
  if (value == "EUC") return kCodeEuc;
  if (value == "JIS") return kCodeJis;
  if (value == "UTF8") return kCodeUtf8;
  return kCodeSjis;
}

// Any other value reads as binary.
int TypeOf(std::string_view value) {
  if (value == "TEXT") return kTypeText;
  if (value == "MULTI") return kTypeWithAttachments;
  return kTypeBinary;
}

}  // namespace

bool ReadOutboxHeader(store::MailFolder& folder, int index, OutboxHeader& header) {
  header = OutboxHeader();
  message::MessageReader reader(folder);
  if (!reader.SeekMessage(index)) return false;
  bool seen_bcc = false, seen_reply_to = false, seen_code = false, seen_type = false,
       seen_keep = false;
  std::string line;
  // Stops at the empty line that ends the header, or when reading fails. Lines end in "\n" alone.
  while (reader.ReadHeaderLine(line) && line != "\n") {
    std::string_view field(line);
    if (field.ends_with('\n')) field.remove_suffix(1);
    std::optional<std::string_view> value;
    if (!seen_bcc && (value = ValueOf(field, kBccField))) {
      header.bcc = *value;
      seen_bcc = true;
    } else if (!seen_reply_to && (value = ValueOf(field, kReplyToRecordField))) {
      header.reply_to = *value;
      seen_reply_to = true;
    } else if ((value = ValueOf(field, kAddFileField))) {
      // Repeated AddFile lines add in order, and an empty value is skipped.
      if (!value->empty()) header.attachments.emplace_back(*value);
    } else if (!seen_code && (value = ValueOf(field, kMailCodeField))) {
      header.kanji_code = KanjiCodeOf(*value);
      seen_code = true;
    } else if (!seen_type && (value = ValueOf(field, kTypeField))) {
      header.type = TypeOf(*value);
      seen_type = true;
    } else if (!seen_keep && (value = ValueOf(field, kOutBoxSaveField))) {
      // Only exactly "ON" keeps a copy; "on" does not.
      header.keep_copy = *value == "ON";
      seen_keep = true;
    }
  }
  return true;
}

bool ReadOutboxRecord(store::MailFolder& folder, int index, OutboxRecord& record) {
  record = OutboxRecord();
  OutboxHeader header;
  AddressFields fields;
  // These are two separate reads of the same message. If either fails, the result is false and the
  // record stays reset.
  if (!ReadOutboxHeader(folder, index, header) || !ReadAddressFields(folder, index, fields))
    return false;
  OutboxMail& mail = record.mail;
  mail.subject = std::move(fields.subject);
  mail.to = std::move(fields.to);
  mail.cc = std::move(fields.cc);
  mail.bcc = std::move(header.bcc);
  mail.reply_to = std::move(header.reply_to);
  mail.attachments = std::move(header.attachments);
  mail.type = header.type;
  mail.mail_code = header.kanji_code;
  record.keep_copy = header.keep_copy;
  // The body is appended line by line, and WriteBodyTo's result becomes the record's result.
  return folder.WriteBodyTo(
      index,
      [&record](std::string_view line) {
        record.body.append(line);
        return true;
      },
      /*no_quote=*/true);
}

// The read's result is ignored, so a missing message gives the default header.
OutboxHeader OutboxFolder::Header(int index) {
  OutboxHeader header;
  ReadOutboxHeader(*this, index, header);
  return header;
}

std::string OutboxFolder::Bcc(int index) { return Header(index).bcc; }
std::string OutboxFolder::ReplyTo(int index) { return Header(index).reply_to; }
std::vector<std::string> OutboxFolder::AttachedFiles(int index) {
  return Header(index).attachments;
}
int OutboxFolder::KanjiCode(int index) { return Header(index).kanji_code; }
int OutboxFolder::Type(int index) { return Header(index).type; }
bool OutboxFolder::KeepCopy(int index) { return Header(index).keep_copy; }

}  // namespace compose
