/*
 * Turns a message template into the text put at the top of a reply, forward or new mail, and
 * builds the quote prefix. ExpandTemplate picks the template for the kind and returns empty when
 * that template is switched off. Otherwise it fills the macro values from the settings and, for a
 * reply or forward of an existing message whose template holds a '$', from that message's headers.
 * It then hands the text to ExpandTemplateText, which walks the CP932 text, copies double-byte
 * characters whole so a trail byte is never read as '$', and replaces each known macro.
 */
#include "core/compose/template_expansion.h"

#include <cstdio>

#include "core/compose/message_templates.h"
#include "core/message/header_extractor.h"
#include "core/settings/settings.h"
#include "core/store/cp932_text.h"

namespace compose {
namespace {

// Points at the value for an upper-case macro letter, or gives nullptr for any other letter so the
// '$' is copied unchanged; $T is formatted into the caller's `time` so the returned pointer stays
// valid after the call.
const std::string* MacroValue(char letter, const TemplateValues& values, std::string& time) {
  switch (letter) {
    case 'F':
      return &values.from;
    case 'S':
      return &values.subject;
    case 'M':
      return &values.message_id;
    case 'D':
      return &values.date;
    case 'N':
      return &values.user_name;
    case 'A':
      return &values.address;
    case 'T':
      time = TemplateTime(values.now);
      return &time;
    default:
      return nullptr;
  }
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const std::string& TemplateText(const MessageTemplates& templates, TemplateKind kind) {
  switch (kind) {
    case TemplateKind::kReply:
      return templates.ReplayMsg();
    case TemplateKind::kForward:
      return templates.ForwardMsg();
    case TemplateKind::kNewMail:
      break;
  }
  return templates.GenericMsg();
}

bool SwitchedOff(const MessageTemplates& templates, TemplateKind kind) {
  switch (kind) {
    case TemplateKind::kReply:
      return templates.NotUseReplayMsg() == 1;
    case TemplateKind::kForward:
      return templates.NotUseForwardMsg() == 1;
    case TemplateKind::kNewMail:
      break;
  }
  return templates.NotUseGenericMsg() == 1;
}

bool HasMessage(store::MailFolder* folder, int index) {
  return folder != nullptr && index >= 0 && index < folder->GetCount();
}

}  // namespace

std::string TemplateTime(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d  %d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string ExpandTemplateText(std::string_view text, const TemplateValues& values) {
  std::string out;
  out.reserve(text.size() + 128);
  std::string time;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A lead byte with a byte after it is copied as a pair; a lead byte that is the text's last
    // byte falls through and is copied alone.
    if (store::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '$' && i + 1 < text.size()) {
      if (const std::string* value = MacroValue(Upper(text[i + 1]), values, time)) {
        out.append(*value);
        i += 2;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  // Example: "Hi $N" with user name A becomes "Hi A", gains a closing newline, and is framed as
  // "\nHi A\n\n\n"; a template that expands to nothing, or only to CRs, gives an empty string.
  std::erase(out, '\r');
  if (out.empty()) return out;
  if (out.back() != '\n') out.push_back('\n');
  return "\n" + out + "\n\n";
}

std::string ExpandTemplate(const MessageTemplates& templates, TemplateKind kind,
                           store::MailFolder* folder, int index, const mirl::Settings& settings,
                           std::time_t now) {
  if (SwitchedOff(templates, kind)) return {};
  const std::string& text = TemplateText(templates, kind);
  TemplateValues values;
  values.user_name = settings.RealUserName();
  values.address = settings.MailAdr();
  values.now = now;
  // Headers are read only when a macro could use them, so without a '$' the source mail's values
  // stay empty and the folder is not touched.
  if (kind != TemplateKind::kNewMail && HasMessage(folder, index) &&
      text.find('$') != std::string::npos) {
    message::HeaderExtractor headers(*folder);
    values.from = headers.GetFrom(index);
    values.subject = headers.GetSubject(index);
    values.message_id = headers.GetMessageId(index);
    values.date = headers.GetDate(index);
  }
  return ExpandTemplateText(text, values);
}

std::string QuotePrefix(const MessageTemplates& templates, store::MailFolder* folder, int index) {
  std::string prefix;
  if (templates.UseUserName() == 1 && HasMessage(folder, index)) {
    prefix = message::HeaderExtractor(*folder).GetFrom(index);
    // The at-sign is found as a CP932 character, not inside a double-byte one; with UseUserName 1,
    // a sender written as name@host gives "name" followed by the quote mark and a blank.
    const size_t at = store::FindCp932(prefix, "@");
    if (at != std::string::npos) prefix.resize(at);
  }
  prefix += templates.Char();
  prefix += ' ';
  return prefix;
}

}  // namespace compose
