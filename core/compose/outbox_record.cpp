#include "core/compose/outbox_record.h"

#include <array>
#include <cstdio>

#include "core/compose/compose_texts.h"
#include "core/compose/temp_file.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "lib/platform/atomic_file.h"
#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace compose {
namespace {

constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A header value is one line: a CR or LF that came in with it becomes a blank, so it can
// never start a field of its own in the record.
std::string OneLine(std::string_view value) {
  std::string line(value);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

void AppendField(std::string& out, std::string_view name, std::string_view value) {
  out.append(name);
  out.append(OneLine(value));
  out.push_back('\n');
}

// The lines of `text` with a "." put before each line that begins with one; a CR before a
// line end is dropped. A last line without a line end stays without one.
void AppendStuffed(std::string& out, std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool has_end = end != std::string_view::npos;
    if (!has_end) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (has_end && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '.') out.push_back('.');
    out.append(line);
    if (has_end) out.push_back('\n');
    start = end + 1;
  }
}

// Body, signature block and the end line. The end line always stands on a line of its
// own; a line end is added before it only when the text does not end in one, so a mail
// read back and stored again does not gain an empty line each time.
void AppendBodyAndEnd(std::string& out, std::string_view body,
                      const std::optional<std::string>& signature) {
  AppendStuffed(out, body);
  if (signature) {
    out.append("\n---\n");
    AppendStuffed(out, *signature);
  }
  if (out.empty() || out.back() != '\n') out.push_back('\n');
  out.append(".\n");
}

std::string Address(const mirl::Settings& settings) { return OneLine(settings.MailAdr()); }

std::string_view MailCodeName(int code) {
  switch (code) {
    case kCodeEuc:
      return "EUC";
    case kCodeJis:
      return "JIS";
    case kCodeUtf8:
      return "UTF8";
    default:
      return "SJIS";
  }
}

// Shift-JIS text as JIS header words, continuation lines ended by "\n" like every line here.
std::string HeaderWords(std::string_view sjis) {
  std::string words = ruvivaz::EncodeHeaderWords(ruvivaz::SjisToJis(sjis));
  std::string lines;
  lines.reserve(words.size());
  for (char c : words) {
    if (c != '\r') lines.push_back(c);
  }
  return lines;
}

std::optional<std::string> ReadSignatureText(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string text;
  if (!platform::ReadWholeFile(platform::NativePath(path), text)) return std::nullopt;
  return text;
}

void SetError(std::string* error, std::string_view text) {
  if (error != nullptr) *error = text;
}

// Reads the body and signature, builds the message with `build` into a scratch file and
// appends that to `folder_name`.
template <typename Build>
bool AppendMessage(const std::string& home_dir, std::string_view folder_name,
                   const OutboxMail& mail, const std::string& body_path, std::string* error,
                   Build build) {
  std::string body;
  if (!platform::ReadWholeFile(platform::NativePath(body_path), body)) {
    SetError(error, kFileOpenMessage.text);
    return false;
  }
  TempFile scratch;
  if (!scratch.Create(platform::kTempPrefix) ||
      !scratch.Write(build(body, ReadSignatureText(mail.signature_path)))) {
    SetError(error, kTempFileMessage.text);
    return false;
  }
  store::MailFolder folder(home_dir);
  if (!folder.OpenFolder(std::string(folder_name)) || !folder.AppendFile(scratch.path())) {
    SetError(error, store::kSaveFailedText);
    return false;
  }
  return true;
}

}  // namespace

std::string RecordDate(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  const long offset_minutes = local.tm_gmtoff / 60;
  const long offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDayNames[static_cast<size_t>(local.tm_wday) % kDayNames.size()], local.tm_mday,
                kMonthNames[static_cast<size_t>(local.tm_mon) % kMonthNames.size()],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string BuildOutboxRecord(const OutboxMail& mail, const mirl::Settings& settings,
                              std::string_view body, const std::optional<std::string>& signature,
                              std::time_t now) {
  std::string out;
  out.reserve(body.size() + 512);
  if (!mail.bcc.empty()) AppendField(out, kBccField, mail.bcc);
  if (!mail.reply_to.empty()) AppendField(out, kReplyToRecordField, mail.reply_to);
  // A binary mail's body is Base64 text: its code is recorded as Shift-JIS.
  AppendField(out, kMailCodeField,
              MailCodeName(mail.type == kTypeBinary ? kCodeSjis : mail.mail_code));
  if (mail.type == kTypeBinary) {
    AppendField(out, kTypeField, "BIN");
    out.append("Content-Transfer-Encoding: base64\n");
    AppendField(out, "Content-Type: application/octet-stream; name=\"",
                OneLine(mail.subject) + "\"");
  } else if (mail.type == kTypeWithAttachments) {
    AppendField(out, kTypeField, "MULTI");
    out.append("Content-Type: multipart/mixed\n");
    for (const std::string& path : mail.attachments) AppendField(out, kAddFileField, path);
  } else {
    AppendField(out, kTypeField, "TEXT");
  }
  const bool keep = settings.OutBoxSave() == 1 && mail.type != kTypeBinary;
  AppendField(out, kOutBoxSaveField, keep ? "ON" : "OFF");
  AppendField(out, "Date: ", RecordDate(now));
  if (settings.RealUserName().empty()) {
    AppendField(out, "From: ", "<" + Address(settings) + ">");
  } else {
    AppendField(out, "From: ", settings.RealUserName() + " <" + Address(settings) + ">");
  }
  if (!mail.to.empty()) AppendField(out, "To: ", mail.to);
  if (!mail.cc.empty()) AppendField(out, "Cc: ", mail.cc);
  if (!mail.subject.empty()) AppendField(out, "Subject: ", mail.subject);
  out.push_back('\n');
  AppendBodyAndEnd(out, body, signature);
  return out;
}

std::string BuildKeptCopy(const OutboxMail& mail, const mirl::Settings& settings,
                          std::string_view body, const std::optional<std::string>& signature,
                          std::time_t now) {
  std::string out;
  out.reserve(body.size() + 512);
  AppendField(out, "Date: ", RecordDate(now));
  if (settings.RealUserName().empty()) {
    AppendField(out, "From: ", "<" + Address(settings) + ">");
  } else {
    out.append("From: ");
    out.append(HeaderWords(OneLine(settings.RealUserName())));
    out.append(" <" + Address(settings) + ">\n");
  }
  if (!mail.to.empty()) AppendField(out, "To: ", mail.to);
  if (!mail.cc.empty()) AppendField(out, "Cc: ", mail.cc);
  // A UTF-8 body says so, or the keep tray would show it as Shift-JIS.
  if (mail.mail_code == kCodeUtf8 && mail.type != kTypeBinary) {
    out.append(
        "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
        "Content-Transfer-Encoding: 8bit\n");
  }
  out.append("Subject: ");
  out.append(HeaderWords(OneLine(mail.subject)));
  out.append("\n\n");
  AppendBodyAndEnd(out, body, signature);
  return out;
}

bool WriteOutboxRecord(const std::string& home_dir, const OutboxMail& mail,
                       const mirl::Settings& settings, const std::string& body_path,
                       std::time_t now, std::string* error) {
  return AppendMessage(home_dir, store::kOutboxName, mail, body_path, error,
                       [&](std::string_view body, const std::optional<std::string>& signature) {
                         return BuildOutboxRecord(mail, settings, body, signature, now);
                       });
}

bool WriteKeptCopy(const std::string& home_dir, const OutboxMail& mail,
                   const mirl::Settings& settings, const std::string& body_path, std::time_t now,
                   std::string* error) {
  return AppendMessage(home_dir, store::kKeepTrayName, mail, body_path, error,
                       [&](std::string_view body, const std::optional<std::string>& signature) {
                         return BuildKeptCopy(mail, settings, body, signature, now);
                       });
}

}  // namespace compose
