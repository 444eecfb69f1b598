/*
 * Reads the header of message m once to get what one mail-list line shows: the sender and subject
 * decoded, a date, and a mark for multipart or binary content. FormatListLine then lays these out
 * in fixed columns. From, Subject and Date keep their last occurrence, and Received its first one
 * that has a semicolon. The date comes from Received when there is one, else from Date.
 */
#include "core/message/list_fields.h"

#include <algorithm>
#include <optional>

#include "core/message/header_text.h"
#include "core/message/message_reader.h"
#include "core/message/message_texts.h"
#include "core/store/index_entry.h"

namespace message {
namespace {

enum class ContentKind { kNone, kOctet, kUuencode, kMultipart };

// The names carry no ": ", so FieldValueAnyCase only tests that the value starts with the type;
// "Multipart/Mixed; boundary=..." still counts as multipart.
ContentKind KindOfType(std::string_view value) {
  // The type names are ASCII prefixes: compared in any letter case, without a copy.
  if (FieldValueAnyCase(value, "application/octet-stream")) return ContentKind::kOctet;
  if (FieldValueAnyCase(value, "application/x-uuencode")) return ContentKind::kUuencode;
  if (FieldValueAnyCase(value, "multipart/mixed")) return ContentKind::kMultipart;
  return ContentKind::kNone;
}

}  // namespace

ListFields ListFields::Read(MessageReader& reader, int m) {
  ListFields fields;
  std::string from;
  std::string subject;
  std::optional<std::string> received_date;
  std::optional<std::string> header_date;
  std::string transfer_encoding;
  ContentKind kind = ContentKind::kNone;

  if (reader.SeekMessage(m)) {
    std::string line;
    while (reader.ReadHeaderLine(line, true) && line != "\n") {
      const std::string_view field = WithoutLineEnd(line);
      std::optional<std::string_view> value;
      // The first letter picks the one or two names worth comparing.
      switch (field.empty() ? 0 : field[0]) {
        case 'F':
          if ((value = FieldValue(field, kFromField))) from = *value;
          break;
        case 'S':
          if ((value = FieldValue(field, kSubjectField))) subject = *value;
          break;
        case 'R':
          // Only a Received field with a ";" counts, so one without it leaves the slot for a later
          // Received.
          if (!received_date && (value = FieldValue(field, kReceivedField))) {
            const size_t semicolon = value->find(';');
            if (semicolon != std::string_view::npos) {
              // The blank after ";" is skipped; a field ending at the ";" has an empty date.
              received_date = std::string(value->substr(std::min(semicolon + 2, value->size())));
            }
          }
          break;
        case 'D':
          if ((value = FieldValue(field, kDateField))) header_date = std::string(*value);
          break;
        case 'C':
          if (FieldValue(field, kTransferEncodingField)) {
            // The whole line is kept, name included, for the any-case search below.
            transfer_encoding = field;
          } else if ((value = FieldValue(field, kContentTypeField))) {
            // A Content-Type of another type does not undo a kind already found.
            if (const ContentKind found = KindOfType(*value); found != ContentKind::kNone)
              kind = found;
          }
          break;
        default:
          break;
      }
    }
  }

  fields.sender = DecodeHeaderValue(from);
  fields.subject = DecodeHeaderValue(subject);
  if (received_date) {
    fields.date = MailDate::Parse(*received_date);
  } else if (header_date) {
    fields.date = MailDate::Parse(*header_date);
  }
  // Multipart wins over uuencode. An octet-stream counts as binary only when its transfer encoding
  // is Base64 or uuencode.
  if (kind == ContentKind::kMultipart) {
    fields.mark = kMultipartMark;
  } else if (kind == ContentKind::kUuencode) {
    fields.mark = kBinaryMark;
  } else if (kind == ContentKind::kOctet) {
    const std::string encoding = UpperText(transfer_encoding);
    if (encoding.find("BASE64") != std::string::npos ||
        encoding.find("X-UUENCODE") != std::string::npos) {
      fields.mark = kBinaryMark;
    }
  }
  return fields;
}

std::string FormatListLine(uint32_t mark_bits, std::string_view date_key, std::string_view sender,
                           std::string_view subject_field) {
  std::string line;
  line.reserve(kListLineBuffer);
  // R marks a read mail and S a replied one; each is a blank otherwise.
  line.push_back(mark_bits & store::kReadMark ? 'R' : ' ');
  line.push_back(mark_bits & store::kRepliedMark ? 'S' : ' ');
  line.push_back(' ');
  line.append(date_key);
  line.push_back('[');
  // A sender longer than the column is cut without splitting a double-byte character, and a
  // shorter one is padded, so "]" always lands in the same column. A cut that would end on a lead
  // byte drops that whole character and pads one blank more.
  const std::string_view shown = CutText(sender, kListSenderBytes);
  line.append(shown);
  line.append(kListSenderBytes - shown.size(), ' ');
  line.append("] ");
  line.append(subject_field);
  line.resize(CutText(line, kListLineBuffer - 1).size());  // a prefix of itself: no copy
  return line;
}

}  // namespace message
