// Expanding the message templates' macros and making the quote prefix.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/store/mail_folder.h"

namespace mirl {
class Settings;
}

namespace compose {

class MessageTemplates;

enum class TemplateKind : int { kReply = 0, kForward = 1, kNewMail = 2 };

// What the macros stand for.
struct TemplateValues {
  std::string from;        // $F: the source mail's sender, decoded
  std::string subject;     // $S: its subject, decoded
  std::string message_id;  // $M: its Message-ID, raw
  std::string date;        // $D: its Date field, raw
  std::string user_name;   // $N: RealUserName
  std::string address;     // $A: the sender address in use
  std::time_t now = 0;     // $T
};

// "2026/12/12  21:05:09": the local date and time as $T writes it, with the full year.
std::string TemplateTime(std::time_t now);

// Replaces the macros of `text` ("$" and one letter in either case: F S M D N A T; any
// other "$" stays as it is), removes every CR and, when something is left, frames it: a
// newline at its end if missing, one newline before it and two after it.
std::string ExpandTemplateText(std::string_view text, const TemplateValues& values);

// The template of `kind` expanded for message `index` of `folder` (nullptr for new mail:
// the source mail's macros then give nothing); empty when that template is switched off.
std::string ExpandTemplate(const MessageTemplates& templates, TemplateKind kind,
                           store::MailFolder* folder, int index, const mirl::Settings& settings,
                           std::time_t now);

// The text put before each quoted line: the sender of message `index` of `folder` up to
// its first at-sign when UseUserName is 1 and a mail is given, then the quote mark and one
// blank ("> " with the defaults).
std::string QuotePrefix(const MessageTemplates& templates, store::MailFolder* folder, int index);

}  // namespace compose
