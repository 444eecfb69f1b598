/*
 * Builds the body pane's text for one message and records the attachments found with the folder.
 * DisplayMail resets the folder's attachment state and asks AssembleText for the text, shrinking
 * the buffer each time the acceptor refuses. It falls back to the no-memory text when allocation
 * fails or the sizes run out. AssembleText reads the message line by line through the MIME reader.
 * It filters top-level header lines, tracks each part's header in a PartState, replaces encoded
 * binary part data with a marker and an annotation, and decodes body lines through the
 * TextDecoder. With Unicode text on, UnicodeText may replace both the text and the annotations
 * with those of a ModernMail reading.
 */
#include "core/message/body_display.h"

#include <algorithm>
#include <new>

#include "core/message/attachment_annotation.h"
#include "core/message/header_text.h"
#include "core/message/mail_kind.h"
#include "core/message/modern_mail.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace message {
namespace {

constexpr std::string_view kOctetStreamLower = "content-type: application/octet-stream";
constexpr std::string_view kUuencodeTypeLower = "content-type: application/x-uuencode";
constexpr std::string_view kContentTypeLower = "content-type: ";
constexpr std::string_view kTransferEncodingLower = "content-transfer-encoding: ";
constexpr size_t kPaneLineBytes = 256;  // the pane's lines are looked at this far

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// What the header lines of the current part said.
struct PartState {
  // Reader position just after the part's delimiter line, which becomes the annotation's start.
  int64_t start = 0;
  // binary is set by an octet-stream or x-uuencode content type, and encoded by a base64 or
  // x-uuencode transfer encoding; only both together make the part's data be skipped.
  bool binary = false;
  bool encoded = false;
  bool uuencode = false;
  std::string name;
  PartInfo info;

  void Reset(int64_t part_start) {
    *this = PartState();
    start = part_start;
  }

  void TakeHeader(std::string_view field) {
    const std::string lower = LowerText(field);
    if (StartsWith(lower, kTransferEncodingLower)) {
      info.transfer_encoding = field.substr(kTransferEncodingLower.size());
      // The whole lowered field is searched, so "base64" anywhere after the field name counts.
      if (lower.find("base64") != std::string::npos) encoded = true;
      if (lower.find("x-uuencode") != std::string::npos) encoded = uuencode = true;
    } else if (StartsWith(lower, kContentTypeLower)) {
      info.content_type = field.substr(kContentTypeLower.size());
      if (StartsWith(lower, kOctetStreamLower)) {
        binary = true;
        name = PartFileName(field);
      } else if (StartsWith(lower, kUuencodeTypeLower)) {
        binary = uuencode = true;
        name = PartFileName(field);
      }
    }
  }
};

}  // namespace

BodyDisplay::BodyDisplay(store::MailFolder& folder, const mirl::HeaderFilter& filter)
    : folder_(folder), filter_(filter), mime_(folder), decoder_(std::make_unique<TextDecoder>()) {}

std::optional<std::string> BodyDisplay::DisplayMail(int m, const TextAcceptor& accept) {
  // Returning before the folder is touched keeps the current attachment state when the same
  // message is asked for again.
  if (m == folder_.shown_message()) return std::nullopt;
  folder_.set_attachment_count(0);
  folder_.set_attachment_annotations({});
  folder_.set_shown_message(m);
  // The shown message is set even for an index out of range, so a repeat call with that index
  // returns nullopt.
  if (m < 0 || m >= folder_.GetCount()) return std::string();
  try {
    // Each refusal retries with kDisplayShrinkBytes fewer bytes; the check below stops the loop
    // before the subtraction could wrap the size below zero.
    for (size_t size = kDisplayBufferBytes;; size -= kDisplayShrinkBytes) {
      std::string text = AssembleText(m, size);
      if (!accept || accept(text)) return text;
      if (size < kDisplayShrinkBytes + kDisplayReserveBytes) break;
    }
  } catch (const std::bad_alloc&) {
  }
  // Reached when every size was refused or an allocation failed; any attachment state set by a
  // partial AssembleText is cleared.
  folder_.set_attachment_count(0);
  folder_.set_attachment_annotations({});
  annotations_.clear();
  return unicode_text_ ? ruvivaz::Cp932ToUtf8(kNoMemoryText) : std::string(kNoMemoryText);
}

std::string BodyDisplay::AssembleText(int m, size_t buffer_size) {
  int attachments = 0;
  annotations_.clear();
  std::string text;
  // kDisplayReserveBytes stay free for kTooLargeText; a buffer no bigger than the reserve gives a
  // limit of 0, so the first non-empty line ends the text.
  const size_t limit = buffer_size > kDisplayReserveBytes ? buffer_size - kDisplayReserveBytes : 0;
  text.reserve(buffer_size);

  const MailKind kind = mime_.GetMailKind(m);
  const std::string boundary = kind == MailKind::kMultipart ? mime_.GetBoundary(m) : std::string();
  const std::string delimiter = "--" + boundary;
  const bool find_parts = kind == MailKind::kMultipart && !boundary.empty();

  // The top-level header describes the body of a single-part mail.
  const PartInfo top_info = mime_.GetPartInfo(m);

  MessageReader& reader = mime_.reader();
  bool in_header = !filter_.hide_all();
  // With every header field hidden, reading starts at the body, so the top header's end-of-header
  // handling is done here instead of in the loop.
  const bool positioned = in_header ? reader.SeekMessage(m) : reader.SeekToBody(m);
  if (positioned && !in_header) {
    // Started in the body: a Base64 file shows the marker only, a uuencoded one still counts.
    if (kind == MailKind::kBase64File) {
      text.append("\r\n").append(kAttachmentMarker);
      folder_.set_attachment_count(1);
      folder_.set_attachment_annotations({});
      return text;
    }
    if (kind == MailKind::kUuencodedFile) attachments = 1;
    decoder_->BeginPart(top_info);
  }

  PartState part;
  bool in_part_header = false;
  bool skipping_data = false;
  int64_t data_pos = 0;
  std::string line;
  while (positioned) {
    const bool header_mode = in_header || in_part_header;
    if (!(header_mode ? reader.ReadHeaderLine(line) : reader.ReadLine(line))) break;

    if (in_header) {
      if (line == "\n") {
        in_header = false;
        if (kind == MailKind::kBase64File) {
          text.append("\r\n").append(kAttachmentMarker);
          attachments = 1;
          break;
        }
        if (kind == MailKind::kUuencodedFile) attachments = 1;
        decoder_->BeginPart(top_info);
      } else if (!filter_.ShowField(WithoutLineEnd(line))) {
        continue;
      }
    }

    // A leading ".." loses one dot and a line's LF becomes CR LF for the pane; the delimiter and
    // blank-line tests still use the unchanged line.
    std::string shown(StartsWith(line, "..") ? std::string_view(line).substr(1)
                                             : std::string_view(line));
    if (!shown.empty() && shown.back() == '\n') {
      shown.pop_back();
      shown.append("\r\n");
    }
    bool body_text = false;
    // This is a prefix test, so the closing delimiter with its trailing "--" also starts a fresh
    // part state.
    if (!in_header && find_parts && StartsWith(line, delimiter)) {
      part.Reset(reader.Tell());
      in_part_header = true;
      skipping_data = false;
    } else if (in_part_header) {
      if (line == "\n") {
        in_part_header = false;
        // Only a part that is both binary and encoded has its data skipped; the reader position
        // here becomes the annotation's pos.
        if (part.binary && part.encoded) {
          data_pos = reader.Tell();
          skipping_data = true;
        } else {
          decoder_->BeginPart(part.info);
        }
      } else {
        part.TakeHeader(WithoutLineEnd(line));
      }
    } else if (skipping_data) {
      // Data lines are dropped up to the first blank line, which is shown as the marker and adds
      // one annotation, type 2 for uuencode and 1 otherwise.
      if (line != "\n") continue;
      skipping_data = false;
      annotations_.push_back(
          AttachmentAnnotation{part.start, data_pos, part.name, part.uuencode ? 2 : 1}.Format());
      ++attachments;
      shown = kAttachmentMarker;
    } else if (!in_header) {
      body_text = true;
    }

    // Body lines go through the part's decoder, while header lines, part headers and the marker go
    // through DecodeShownLine.
    const std::string decoded = body_text ? decoder_->DecodeLine(shown) : DecodeShownLine(shown);
    // The first line that would pass the limit is not added; kTooLargeText takes its place in the
    // room the reserve kept.
    if (decoded.size() + text.size() > limit) {
      text.append(kTooLargeText);
      break;
    }
    text.append(decoded);
  }
  if (unicode_text_) text = UnicodeText(m, limit, std::move(text), attachments);
  std::string joined;
  for (const std::string& annotation : annotations_) joined += annotation;
  folder_.set_attachment_count(attachments);
  folder_.set_attachment_annotations(std::move(joined));
  return text;
}

std::string BodyDisplay::UnicodeText(int m, size_t limit, std::string classic_text,
                                     int& attachments) {
  // UTF-8 takes three bytes where CP932 takes two: the same share of a Japanese mail.
  const size_t unicode_limit = limit / 2 * 3;
  ModernMail modern;
  const std::string charset = chosen_charset(m);
  const bool read = modern.Read(folder_, m, filter_, unicode_limit, charset);
  // The classic text is kept when the read failed, or when no charset was chosen, ModernMail finds
  // the mail classic and both readings count the same attachments.
  if (!read || (charset.empty() && modern.classic() &&
                modern.attachments().size() == static_cast<size_t>(attachments))) {
    return ruvivaz::Cp932ToUtf8(classic_text);
  }
  annotations_.clear();
  for (const MailAttachment& attachment : modern.attachments()) {
    const int type = attachment.transfer_encoding == "base64"             ? kAnnotationBase64
                     : attachment.transfer_encoding.ends_with("uuencode") ? kAnnotationUuencode
                                                                          : kAnnotationOther;
    annotations_.push_back(AttachmentAnnotation{attachment.start, attachment.pos,
                                                ruvivaz::Utf8ToCp932(attachment.name), type}
                               .Format());
  }
  attachments = static_cast<int>(modern.attachments().size());
  std::string text = modern.text();
  if (text.size() > unicode_limit) {
    size_t cut = unicode_limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += ruvivaz::Cp932ToUtf8(kTooLargeText);
  }
  return text;
}

int BodyDisplay::FirstFromLine(std::string_view text) {
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(
        start,
        std::min(kPaneLineBytes, (end == std::string_view::npos ? text.size() : end) - start));
    if (StartsWith(line, "From:")) return number;
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++number;
  }
  return -1;
}

}  // namespace message
