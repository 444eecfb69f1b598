/*
 * Builds what the send editor opens with for a reply or a forward of a stored message.
 * PrepareReply and PrepareForward first pass CheckSource, then classify the mail with MimeReader
 * and start the text from the expanded template. The body comes from DecodedBody when ModernMail
 * reads the mail as non-classic; otherwise the stored lines are decoded one at a time into
 * Shift-JIS through ShownLinesInto. A reply then takes its address and subject from
 * HeaderExtractor, while a forward wraps the body between kForwardBegin and kForwardEnd.
 */
#include "core/compose/prepared_mail.h"

#include <optional>

#include "core/compose/address_fields.h"
#include "core/compose/compose_texts.h"
#include "core/compose/message_templates.h"
#include "core/compose/template_expansion.h"
#include "core/message/header_extractor.h"
#include "core/message/message_texts.h"
#include "core/message/mime_reader.h"
#include "core/message/modern_mail.h"
#include "core/message/text_decoder.h"
#include "core/settings/header_filter.h"
#include "core/store/index_entry.h"
#include "core/store/store_texts.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace compose {
namespace {

bool IsBinary(message::MailKind kind) {
  return kind == message::MailKind::kBase64File || kind == message::MailKind::kUuencodedFile;
}

// Stored mail keeps the text it came with (JIS mostly); the editor takes Shift-JIS, as the
// body pane shows it.
store::LineSink ShownLinesInto(std::string& text, std::string_view prefix = {}) {
  // The sink holds `text` by reference and `prefix` as a view, so both must outlive every call the
  // folder makes to it.
  return [&text, prefix](std::string_view line) {
    text.append(prefix);
    text.append(message::DecodeShownLine(line));
    return true;
  };
}

// Mail as today's senders write it (text in a transfer encoding or a charset other than
// JIS, alternatives, HTML, nested parts) is quoted and forwarded as the body pane shows
// it: the decoded text before its first attachment, in Shift-JIS with "\n" line ends.
// nullopt for mail whose stored lines are the text.
std::optional<std::string> DecodedBody(store::MailFolder& folder, int index) {
  // With every header hidden, modern.text() holds only the body, which is why that text starts
  // with the empty line that ends the header.
  mirl::HeaderFilter no_headers;
  no_headers.set_hide_all(true);
  message::ModernMail modern;
  if (!modern.Read(folder, index, no_headers) || modern.classic()) return std::nullopt;
  std::string text = modern.text();
  // The cut goes back to the start of the line before the marker. For "Hi\r\nfile.txt\r\n"
  // followed by the marker, the trailing CR LF is stripped, rfind finds the CR LF at 2, and the
  // text becomes "Hi\r\n". With no earlier CR LF, all of the text is dropped.
  if (const size_t marker = text.find(message::kAttachmentMarker); marker != std::string::npos) {
    // The attachment's name line goes with its marker.
    std::string_view before(text.data(), marker);
    if (before.ends_with("\r\n")) before.remove_suffix(2);
    const size_t name_line = before.rfind("\r\n");
    text.resize(name_line == std::string_view::npos ? 0 : name_line + 2);
  }
  // CRs are removed first so that the checks below see only "\n" line ends.
  std::erase(text, '\r');
  // The text begins with the empty line that ends the (hidden) header.
  if (text.starts_with('\n')) text.erase(0, 1);
  while (text.ends_with("\n\n")) text.pop_back();
  // A body made only of empty lines is left as "\n" by the loop and is cleared here.
  if (text == "\n") text.clear();
  // ModernMail's text is treated as UTF-8 and converted here to the CP932 that the editor holds.
  return ruvivaz::Utf8ToCp932(text);
}

// Each line of `text` after `prefix`.
void AppendQuoted(std::string& out, std::string_view text, std::string_view prefix) {
  // Each piece runs through its "\n", so lines keep their own ends. Only a last line without one
  // gets "\n" after the loop, and empty text adds no line.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    out.append(prefix);
    out.append(text.substr(start, end - start));
    start = end;
  }
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
}

// An index out of range gives kNoMail before the folder name is checked. The outbox gives the
// caller's own refusal, so reply and forward show different messages.
int CheckSource(store::MailFolder& folder, int index, int outbox_refusal) {
  if (index < 0 || index >= folder.GetCount()) return kNoMail;
  if (folder.GetName() == store::kOutboxName) return outbox_refusal;
  return kPrepared;
}

}  // namespace

std::string_view RefusalText(int refusal) {
  switch (refusal) {
    case kReplyFromOutbox:
      return kNoReplyFromOutbox.text;
    case kForwardFromOutbox:
      return kNoForwardFromOutbox.text;
    case kBinaryMail:
      return kBinaryMailMessage.text;
    case kUnreadable:
      return kFileOpenMessage.text;
    default:
      return {};
  }
}

std::string ReplySubject(std::string_view subject) {
  if (subject.starts_with("Re:")) return std::string(subject);
  return std::string(kReplyPrefix) + std::string(subject);
}

std::string ForwardSubject(std::string_view subject) {
  if (subject.starts_with("FW:")) return std::string(subject);
  return std::string(kForwardPrefix) + std::string(subject);
}

PrepareResult PrepareReply(store::MailFolder& folder, int index, bool all,
                           const MessageTemplates& templates, const mirl::Settings& settings,
                           std::time_t now) {
  PrepareResult result;
  // The refusal is stored whichever way the check goes; on an early return `mail` stays empty.
  if ((result.refusal = CheckSource(folder, index, kReplyFromOutbox)) != kPrepared) return result;
  message::MimeReader mime(folder);
  const message::MailKind kind = mime.GetMailKind(index);
  // A binary mail is refused before the template is expanded, so nothing is built for it.
  if (IsBinary(kind)) {
    result.refusal = kBinaryMail;
    return result;
  }

  PreparedMail& mail = result.mail;
  mail.text = ExpandTemplate(templates, TemplateKind::kReply, &folder, index, settings, now);
  // Decoded text is quoted with kPartQuotePrefix for multipart mail and with the template's prefix
  // for any other kind.
  if (const std::optional<std::string> decoded = DecodedBody(folder, index)) {
    AppendQuoted(mail.text, *decoded,
                 kind == message::MailKind::kMultipart ? kPartQuotePrefix
                                                       : QuotePrefix(templates, &folder, index));
  } else if (kind == message::MailKind::kMultipart) {
    // Only the first text/plain part is quoted; without one nothing is.
    mime.WriteTextPartQuoted(index, ShownLinesInto(mail.text));
  } else {
    // The quote is built in its own string, so a failed read appends no partial quote to the
    // template text.
    std::string quoted;
    const std::string prefix = QuotePrefix(templates, &folder, index);
    if (!folder.WriteBodyTo(index, ShownLinesInto(quoted, prefix), /*no_quote=*/true)) {
      result.refusal = kUnreadable;
      return result;
    }
    mail.text += quoted;
  }

  message::HeaderExtractor headers(folder);
  mail.to = headers.GetReplyAddress(index);
  // For reply-all, Cc is AddressesExcept of the source To against the reply address, followed by
  // the same for the source Cc. A comma is put between them only when both are non-empty.
  if (all) {
    AddressFields fields;
    ReadAddressFields(folder, index, fields);
    mail.cc = AddressesExcept(fields.to, mail.to);
    const std::string cc = AddressesExcept(fields.cc, mail.to);
    if (!cc.empty()) {
      if (!mail.cc.empty()) mail.cc.push_back(',');
      mail.cc += cc;
    }
  }
  mail.subject = ReplySubject(headers.GetSubject(index));
  return result;
}

PrepareResult PrepareForward(store::MailFolder& folder, int index,
                             const MessageTemplates& templates, const mirl::Settings& settings,
                             std::time_t now) {
  PrepareResult result;
  if ((result.refusal = CheckSource(folder, index, kForwardFromOutbox)) != kPrepared) return result;
  // Only kText passes, so multipart mail is refused here with kBinaryMail too.
  if (message::MimeReader(folder).GetMailKind(index) != message::MailKind::kText) {
    result.refusal = kBinaryMail;
    return result;
  }
  PreparedMail& mail = result.mail;
  mail.text = ExpandTemplate(templates, TemplateKind::kForward, &folder, index, settings, now);
  // An empty template still leaves two empty lines before the begin line.
  if (mail.text.empty()) mail.text = "\n\n";
  mail.text += kForwardBegin;
  if (const std::optional<std::string> decoded = DecodedBody(folder, index)) {
    mail.text += *decoded;
  } else if (!folder.WriteBodyTo(index, ShownLinesInto(mail.text), /*no_quote=*/true)) {
    result.refusal = kUnreadable;
    return result;
  }
  mail.text += kForwardEnd;
  mail.subject = ForwardSubject(message::HeaderExtractor(folder).GetSubject(index));
  return result;
}

bool MarkReplied(store::MailFolder& folder, int index) {
  return folder.SetMark(index, store::kMarkKindReplied);
}

std::string QuoteLines(std::string_view text, std::string_view prefix) {
  std::string out;
  // The reserve is only a capacity hint that assumes one line per 16 bytes. For example, 160 bytes
  // with prefix "> " reserves 160 + 10*3 + 2 + 2 = 194.
  out.reserve(text.size() + text.size() / 16 * (prefix.size() + 1) + prefix.size() + 2);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The CR is dropped so that CR LF input does not end in CR CR LF. "a\r\nb" becomes "> a\r\n>
    // b\r\n", and a final "\n" adds no empty line because `start` then reaches the end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.append(prefix);
    out.append(line);
    out.append("\r\n");
    start = end + 1;
  }
  return out;
}

}  // namespace compose
