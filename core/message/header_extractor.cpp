/*
 * Answers header questions about stored message m by scanning its header afresh on every call:
 * ReadFields seeks the message through the MessageReader and fills a Fields record with raw
 * values, then each getter picks, decodes or reduces what it needs. Date, Subject, To, Cc and
 * Message-ID keep their first occurrence; From, envelope From, Reply-To and Return-Path keep their
 * last. A message that cannot be sought leaves Fields untouched, so every getter then returns an
 * empty string.
 */
#include "core/message/header_extractor.h"

#include <optional>

#include "core/message/header_text.h"
#include "core/message/message_texts.h"

namespace message {

// Values as stored (undecoded); "first" fields keep the first occurrence, the others the last.
struct HeaderExtractor::Fields {
  std::optional<std::string> date;
  std::optional<std::string> subject;
  std::optional<std::string> to;
  std::optional<std::string> cc;
  std::optional<std::string> message_id;
  std::string from;
  std::string envelope_from;
  std::string reply_to;
  std::string return_path;
  // Set by any From: line, even one with an empty value, so GetFrom then ignores the envelope
  // sender.
  bool has_from = false;
};

namespace {

void KeepFirst(std::optional<std::string>& slot, std::string_view value) {
  if (!slot) slot = std::string(value);
}

// ExtractAddress of a list, each part without the addresses that contain `own`.
std::string AddressesWithout(const std::optional<std::string>& value, std::string_view own) {
  // A To or Cc field that never appeared gives an empty list.
  if (!value) return {};
  const std::string addresses = ExtractAddress(*value);
  std::string kept;
  size_t start = 0;
  // Splits the extracted text at commas and keeps each part that does not contain `own` as a
  // substring; an empty `own` keeps every part. Example: "a@x, b@y" extracts to "a@x,b@y" with its
  // blanks removed, and own "b@y" leaves "a@x".
  for (;;) {
    const size_t comma = addresses.find(',', start);
    const std::string_view part = std::string_view(addresses).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    if (own.empty() || part.find(own) == std::string_view::npos) {
      if (!kept.empty()) kept.push_back(',');
      kept.append(part);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return kept;
}

}  // namespace

bool HeaderExtractor::ReadFields(int m, Fields& fields) {
  if (!reader_.SeekMessage(m)) return false;
  std::string line;
  // Stops at the blank line that ends the header or when the reader has no more lines. The first
  // name that matches wins, so each line fills at most one field.
  while (reader_.ReadHeaderLine(line, true) && line != "\n") {
    const std::string_view field = WithoutLineEnd(line);
    std::optional<std::string_view> value;
    if ((value = FieldValue(field, kDateField))) {
      KeepFirst(fields.date, *value);
    } else if ((value = FieldValue(field, kSubjectField))) {
      KeepFirst(fields.subject, *value);
    } else if ((value = FieldValue(field, kFromField))) {
      fields.from = *value;
      fields.has_from = true;
    } else if ((value = FieldValue(field, kEnvelopeFromField))) {
      fields.envelope_from = *value;
    } else if ((value = FieldValue(field, kToField))) {
      KeepFirst(fields.to, *value);
    } else if ((value = FieldValue(field, kReplyToField))) {
      fields.reply_to = *value;
    } else if ((value = FieldValue(field, kReturnPathField))) {
      fields.return_path = *value;
    } else if ((value = FieldValueAnyCase(field, kCcFieldLower))) {
      KeepFirst(fields.cc, *value);
    } else if ((value = FieldValueAnyCase(field, kMessageIdFieldLower))) {
      KeepFirst(fields.message_id, *value);
    }
  }
  return true;
}

std::string HeaderExtractor::GetDate(int m) {
  Fields fields;
  ReadFields(m, fields);
  return fields.date.value_or(std::string());
}

std::string HeaderExtractor::GetSubject(int m) {
  Fields fields;
  ReadFields(m, fields);
  return DecodeHeaderValue(fields.subject.value_or(std::string()));
}

std::string HeaderExtractor::GetFrom(int m) {
  Fields fields;
  ReadFields(m, fields);
  // has_from decides rather than emptiness, so an empty From: gives an empty sender.
  return DecodeHeaderValue(fields.has_from ? fields.from : fields.envelope_from);
}

std::string HeaderExtractor::GetFromAddress(int m) {
  const std::string from = GetFrom(m);
  return from.empty() ? from : ExtractAddress(from);
}

std::string HeaderExtractor::GetReplyAddress(int m) {
  Fields fields;
  ReadFields(m, fields);
  for (const std::string* value :
       {&fields.reply_to, &fields.return_path, &fields.from, &fields.envelope_from}) {
    // Returns the first non-empty candidate reduced to its bare address. When all four are empty,
    // the empty envelope sender is returned as it is.
    if (!value->empty()) return ExtractAddress(*value);
  }
  return fields.envelope_from;
}

std::string HeaderExtractor::GetTo(int m, std::string_view own) {
  Fields fields;
  ReadFields(m, fields);
  return AddressesWithout(fields.to, own);
}

std::string HeaderExtractor::GetCc(int m, std::string_view own) {
  Fields fields;
  ReadFields(m, fields);
  return AddressesWithout(fields.cc, own);
}

std::string HeaderExtractor::GetMessageId(int m) {
  Fields fields;
  ReadFields(m, fields);
  return fields.message_id.value_or(std::string());
}

}  // namespace message
