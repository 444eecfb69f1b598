/*
 * Reads the MIME structure of one stored message through the shared reader_. It classifies the
 * message from its top-level header, finds the boundary, the first file part and the first
 * text/plain part, and copies part lines to a LineSink. Each public method first repositions
 * reader_ with SeekMessage or SeekToBody, so it does not depend on where an earlier call left the
 * reader. The copying methods rely on reader_ still standing where the preceding search stopped,
 * so no other read may come between a search and its copy.
 */
#include "core/message/mime_reader.h"

#include "core/message/header_text.h"
#include "core/message/message_texts.h"

namespace message {
namespace {

// These lower-case prefixes are matched in any letter case through FieldValueAnyCase.
// kTextPlainType is compared as written.
constexpr std::string_view kOctetStreamLower = "content-type: application/octet-stream";
constexpr std::string_view kUuencodeTypeLower = "content-type: application/x-uuencode";
constexpr std::string_view kMultipartLower = "content-type: multipart/mixed";
constexpr std::string_view kTransferEncodingLower = "content-transfer-encoding: ";
constexpr std::string_view kTextPlainType = "Content-Type: text/plain";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithAnyCase(std::string_view text, std::string_view lower_prefix) {
  return FieldValueAnyCase(text, lower_prefix).has_value();
}

// A stored line "..x\n" is copied as ".x\n".
std::string_view WithoutExtraDot(std::string_view line) {
  if (StartsWith(line, "..")) line.remove_prefix(1);
  return line;
}

}  // namespace

std::string PartFileName(std::string_view field) {
  // The value starts right after the five bytes of "name=". It is passed to QuotedValue and
  // decoded; the result is empty when the field has no "name=".
  const size_t at = FindText(LowerText(field), "name=");
  if (at == std::string_view::npos) return {};
  return DecodeHeaderValue(QuotedValue(field, at + 5));
}

MailKind MimeReader::GetMailKind(int m) {
  bool multipart = false;
  MailKind binary = MailKind::kText;
  std::string encoding;
  std::string line;
  if (!reader_.SeekMessage(m)) return MailKind::kText;
  while (reader_.ReadHeaderLine(line) && line != "\n") {
    const std::string_view field = WithoutLineEnd(line);
    if (auto value = FieldValue(field, kContentTypeField)) {
      // Only the first 24 bytes of the value are lowered; "application/octet-stream" is exactly 24
      // bytes long.
      const std::string type = LowerText(value->substr(0, 24));
      if (StartsWith(type, "multipart/mixed")) {
        multipart = true;
      } else if (StartsWith(type, "application/octet-stream")) {
        binary = MailKind::kBase64File;
      } else if (StartsWith(type, "application/x-uuencode")) {
        binary = MailKind::kUuencodedFile;
      }
    } else if (FieldValue(field, kTransferEncodingField)) {
      // The whole field is uppercased and kept, so the BASE64 search below looks at the entire
      // field. When there are several such fields, the last one wins.
      encoding = UpperText(field);
    }
  }
  // multipart/mixed wins over a binary type whatever order the fields come in.
  if (multipart) return MailKind::kMultipart;
  if (binary == MailKind::kUuencodedFile) return binary;
  // An octet-stream message counts as a file only with a base64 or x-uuencode encoding; with any
  // other encoding it is text.
  if (binary == MailKind::kBase64File) {
    if (encoding.find("BASE64") != std::string::npos) return MailKind::kBase64File;
    if (encoding.find("X-UUENCODE") != std::string::npos) return MailKind::kUuencodedFile;
  }
  return MailKind::kText;
}

std::string MimeReader::GetBoundary(int m) {
  std::string line;
  if (!reader_.SeekMessage(m)) return {};
  while (reader_.ReadHeaderLine(line) && line != "\n") {
    const std::string_view field = WithoutLineEnd(line);
    // Only the first multipart/mixed field is examined. A boundary that is not quoted gives an
    // empty result.
    if (!StartsWithAnyCase(field, kMultipartLower)) continue;
    const size_t at = FindText(UpperText(field), "BOUNDARY=");
    if (at == std::string_view::npos) return {};
    const size_t open = at + 9;
    if (open >= field.size() || field[open] != '"') return {};
    const size_t close = field.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    // For `boundary="abc"`, open points at the first quote and close at the second, so the result
    // is "abc".
    return std::string(field.substr(open + 1, close - open - 1));
  }
  return {};
}

PartInfo MimeReader::GetPartInfo(int m) {
  PartInfo info;
  std::string line;
  if (!reader_.SeekMessage(m)) return info;
  while (reader_.ReadHeaderLine(line) && line != "\n") {
    const std::string_view field = WithoutLineEnd(line);
    // When a field appears more than once, the later value replaces the earlier one.
    if (auto type = FieldValue(field, kContentTypeField)) info.content_type = *type;
    if (auto encoding = FieldValue(field, kTransferEncodingField))
      info.transfer_encoding = *encoding;
  }
  return info;
}

std::string MimeReader::GetAttachmentName(int m) {
  std::string line;
  if (!reader_.SeekMessage(m)) return {};
  while (reader_.ReadHeaderLine(line) && line != "\n") {
    const std::string_view field = WithoutLineEnd(line);
    if (StartsWithAnyCase(field, kOctetStreamLower) ||
        StartsWithAnyCase(field, kUuencodeTypeLower)) {
      return PartFileName(field);
    }
  }
  return {};
}

// Each delimiter line starts a new part header and clears what the previous part set. On success,
// reader_ stands on the first data line of the part, which WriteFirstAttachmentData relies on.
AttachmentType MimeReader::FindFirstAttachment(int m, std::string& name) {
  name.clear();
  const std::string delimiter = GetDelimiter(m);
  if (!reader_.SeekToBody(m)) return AttachmentType::kNone;
  std::string line;
  bool in_part_header = false;
  AttachmentType type = AttachmentType::kNone;
  std::string encoding;
  for (;;) {
    // Part headers are read with their continuation lines joined, so a name= on a continuation
    // line is still found.
    if (!(in_part_header ? reader_.ReadHeaderLine(line) : reader_.ReadLine(line))) break;
    if (StartsWith(line, delimiter)) {
      in_part_header = true;
      type = AttachmentType::kNone;
      encoding.clear();
      name.clear();
      continue;
    }
    if (!in_part_header) continue;
    const std::string_view field = WithoutLineEnd(line);
    if (line == "\n") {
      in_part_header = false;
      if (type == AttachmentType::kNone) continue;  // not a file: look at the next part
      if (type == AttachmentType::kBase64) {
        const std::string upper = UpperText(encoding);
        if (upper.find("BASE64") != std::string::npos) return AttachmentType::kBase64;
        if (upper.find("X-UUENCODE") != std::string::npos) return AttachmentType::kUuencode;
        // A file part with any other encoding ends the search; later parts are not examined.
        name.clear();
        return AttachmentType::kNone;
      }
      return type;
    }
    if (StartsWithAnyCase(field, kTransferEncodingLower)) {
      encoding = field;
    } else if (StartsWithAnyCase(field, kOctetStreamLower)) {
      type = AttachmentType::kBase64;
      name = PartFileName(field);
    } else if (StartsWithAnyCase(field, kUuencodeTypeLower)) {
      type = AttachmentType::kUuencode;
      name = PartFileName(field);
    }
  }
  name.clear();
  return AttachmentType::kNone;
}

// Copies up to the next delimiter line (which is consumed) or the message's end. The result is
// false only when the sink refuses a line.
bool MimeReader::CopyPartLines(std::string_view delimiter, std::string_view prefix,
                               const store::LineSink& out) {
  std::string line;
  std::string shown;
  while (reader_.ReadLine(line)) {
    if (StartsWith(line, delimiter)) break;
    shown.assign(prefix);
    shown.append(WithoutExtraDot(line));
    if (!out(shown)) return false;
  }
  return true;
}

bool MimeReader::WriteFirstAttachmentData(int m, const store::LineSink& out) {
  const std::string delimiter = GetDelimiter(m);
  std::string name;
  if (FindFirstAttachment(m, name) == AttachmentType::kNone) return false;
  return CopyPartLines(delimiter, {}, out);
}

bool MimeReader::WritePartData(int m, int64_t pos, const store::LineSink& out) {
  const std::string delimiter = GetDelimiter(m);
  // Fails when pos lies outside message m.
  if (!reader_.SeekMessage(m) || !reader_.SeekWithin(pos)) return false;
  return CopyPartLines(delimiter, {}, out);
}

// Copies the whole message but drops each part whose delimiter line is followed by an offset
// listed in `starts`. The offsets are matched only in order, so they must ascend, and a zero entry
// matches nothing and stops the matching of every later entry.
bool MimeReader::WriteWithoutParts(int m, const std::vector<int64_t>& starts,
                                   const store::LineSink& out) {
  const std::string delimiter = GetDelimiter(m);
  if (!reader_.SeekMessage(m)) return false;
  size_t next = 0;
  bool copying = true;
  std::string line;
  while (reader_.ReadLine(line)) {
    if (StartsWith(line, delimiter)) {
      const bool listed =
          next < starts.size() && starts[next] != 0 && starts[next] == reader_.Tell();
      if (listed) ++next;
      // A dropped part loses its delimiter line too. The next delimiter that is not listed resumes
      // copying with that delimiter line itself.
      copying = !listed;
    }
    if (copying && !out(line)) return false;
  }
  // The end line is written even when the stored message lacks it, so the result is
  // always a whole message.
  return out(".\n");
}

// Lines are read raw here, and "Content-Type: text/plain" must match its exact letter case. On
// success, reader_ stands on the first body line of that part.
bool MimeReader::FindTextPart(int m) {
  const std::string delimiter = GetDelimiter(m);
  if (!reader_.SeekToBody(m)) return false;
  std::string line;
  bool in_part_header = false;
  bool text_plain = false;
  while (reader_.ReadLine(line)) {
    if (StartsWith(line, delimiter)) {
      in_part_header = true;
      text_plain = false;
    } else if (in_part_header && line == "\n") {
      if (text_plain) return true;
      in_part_header = false;
    } else if (in_part_header && StartsWith(line, kTextPlainType)) {
      text_plain = true;
    }
  }
  return false;
}

bool MimeReader::WriteTextPartQuoted(int m, const store::LineSink& out) {
  if (folder_.GetName().empty()) return false;
  const std::string delimiter = GetDelimiter(m);  // before FindTextPart: it moves the reader
  if (!FindTextPart(m)) return false;
  return CopyPartLines(delimiter, "> ", out);
}

}  // namespace message
