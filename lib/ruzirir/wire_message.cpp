// The wire form of an outgoing mail: headers with encoded words, the body in the chosen
// kanji code, attachments in Base64, every line ended by CR LF and none longer than the
// 998 bytes SMTP allows.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "lib/platform/file_name.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/address_list.h"
#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/ruzirir.h"

namespace ruzirir {
namespace {

constexpr size_t kFoldColumn = 76;
constexpr size_t kMaxLineBytes = 998;
constexpr size_t kBase64LineChars = 76;

bool ReadFile(const std::string& cp932_path, std::string* data) {
  std::ifstream in(platform::NativePath(cp932_path), std::ios::binary);
  if (!in) return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Any line end becomes LF, and the text ends with one.
std::string ToLfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

std::string LfToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool LinesFit(std::string_view text) {
  size_t length = 0;
  for (const char c : text) {
    length = c == '\n' ? 0 : length + 1;
    if (length > kMaxLineBytes) return false;
  }
  return true;
}

// Base64 of data in lines of 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view data) {
  std::string out;
  constexpr size_t kChunk = kBase64LineChars / 4 * 3;
  out.reserve(data.size() * 4 / 3 + data.size() / 28 + 4);
  for (size_t i = 0; i < data.size(); i += kChunk) {
    out += ruvivaz::Base64Encode(data.substr(i, kChunk));
    out += "\r\n";
  }
  return out;
}

// Base64 text as someone else wrapped it, rewrapped to our line length.
std::string RewrapBase64(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') compact += c;
  }
  std::string out;
  for (size_t i = 0; i < compact.size(); i += kBase64LineChars) {
    out += compact.substr(i, kBase64LineChars);
    out += "\r\n";
  }
  return out;
}

// Encoded words of ASCII text, for the rare header that cannot be folded at a blank;
// ASCII is ISO-2022-JP as it stands, so the text may be cut anywhere.
std::string AsciiWords(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i += 45) {
    if (!out.empty()) out += "\r\n ";
    out += "=?ISO-2022-JP?B?" + ruvivaz::Base64Encode(text.substr(i, 45)) + "?=";
  }
  return out;
}

// Header text from a CP932 value: encoded words when it holds Japanese, else folded at
// blanks (or encoded when a single word is too long for one line).
std::string HeaderText(std::string_view cp932, size_t name_length) {
  if (cp932.empty()) return {};
  if (!IsAscii(cp932)) return ruvivaz::EncodeHeaderWords(ruvivaz::SjisToJis(cp932));
  std::string out;
  size_t column = name_length;
  size_t start = 0;
  while (start <= cp932.size()) {
    size_t end = cp932.find(' ', start + 1);
    if (end == std::string_view::npos) end = cp932.size();
    const std::string_view word = cp932.substr(start, end - start);
    if (word.size() + name_length > kMaxLineBytes) return AsciiWords(cp932);
    if (column + word.size() > kFoldColumn && column > name_length && word.front() == ' ') {
      out += "\r\n";
      column = 0;
    }
    out += word;
    column += word.size();
    if (end == cp932.size()) break;
    start = end;
  }
  return out;
}

std::string QuotedIfNeeded(const std::string& phrase) {
  if (phrase.find_first_of("()<>[]:;@\\,.\"") == std::string::npos) return phrase;
  std::string out = "\"";
  for (const char c : phrase) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// One address as a header wants it: a Japanese display name becomes encoded words.
std::string HeaderAddress(const std::string& item) {
  if (IsAscii(item)) return item;
  const size_t open = item.rfind('<');
  if (open == std::string::npos) return item;
  std::string display = item.substr(0, open);
  while (!display.empty() && (display.back() == ' ' || display.back() == '\t')) display.pop_back();
  if (display.size() >= 2 && display.front() == '"' && display.back() == '"') {
    display = display.substr(1, display.size() - 2);
  }
  return ruvivaz::EncodeHeaderWords(ruvivaz::SjisToJis(display)) + " " + item.substr(open);
}

// An address list folded after its commas.
std::string HeaderAddressList(const std::string& list, size_t name_length) {
  std::string out;
  size_t column = name_length;
  for (const std::string& item : SplitAddressList(list)) {
    const std::string text = HeaderAddress(item);
    if (!out.empty()) {
      out += ",";
      if (column + text.size() + 2 > kFoldColumn) {
        out += "\r\n";
        column = 0;
      }
      out += " ";
      ++column;
    }
    out += text;
    const size_t last_break = text.rfind('\n');
    column = last_break == std::string::npos ? column + text.size() : text.size() - last_break - 1;
  }
  return out;
}

void AddHeader(std::string& out, std::string_view name, const std::string& value) {
  out.append(name).append(": ").append(value).append("\r\n");
}

std::string DateText(std::time_t date, int utc_offset_minutes) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t local = date + static_cast<std::time_t>(utc_offset_minutes) * 60;
  std::tm tm{};
  gmtime_r(&local, &tm);
  const int offset = utc_offset_minutes < 0 ? -utc_offset_minutes : utc_offset_minutes;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[tm.tm_wday],
                tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec,
                utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

// RFC 2231 value of a file name in UTF-8, split into continuations that fit a line.
std::string FilenameParameter(const std::string& cp932_name) {
  const std::string utf8 = ruvivaz::Cp932ToUtf8(cp932_name);
  std::vector<std::string> pieces(1);
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    std::string encoded;
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z') || c == '.' || c == '-' || c == '_') {
      encoded = c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      encoded = hex;
    }
    // A UTF-8 sequence stays in one piece: only cut before a lead or ASCII byte.
    if (pieces.back().size() > 54 && (byte & 0xC0) != 0x80) pieces.emplace_back();
    pieces.back() += encoded;
  }
  if (pieces.size() == 1) return "filename*=UTF-8''" + pieces[0];
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    out += (i == 0 ? "" : ";\r\n ") + std::string("filename*") + std::to_string(i) +
           "*=" + (i == 0 ? "UTF-8''" : "") + pieces[i];
  }
  return out;
}

std::string AttachmentHeaders(const std::string& cp932_name) {
  // Encoded words hold no quote or backslash; a plain ASCII name may.
  std::string name;
  for (const char c : ruvivaz::EncodeHeaderWords(ruvivaz::SjisToJis(cp932_name))) {
    if (c == '"' || c == '\\') name += '\\';
    name += c;
  }
  std::string out = "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  out += "Content-Disposition: attachment;\r\n " + FilenameParameter(cp932_name) + "\r\n";
  return out;
}

std::string LastPathPart(const std::string& cp932_path) {
  // Scans pair by pair: a CP932 trail byte can be '\\'.
  size_t start = 0;
  for (size_t i = 0; i < cp932_path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932_path[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      ++i;
    } else if (byte == '/' || byte == '\\') {
      start = i + 1;
    }
  }
  return cp932_path.substr(start);
}

struct TextPart {
  std::string headers;  // Content-Type and Content-Transfer-Encoding lines
  std::string body;     // CR LF lines
};

TextPart MakeTextPart(const std::string& sjis_lf_text, int kanji_code) {
  TextPart part;
  if (kanji_code == kKanjiJis) {
    const std::string jis = ruvivaz::SjisToJis(sjis_lf_text);
    part.headers = "Content-Type: text/plain; charset=ISO-2022-JP\r\n";
    if (IsAscii(jis) && LinesFit(jis)) {
      part.headers += "Content-Transfer-Encoding: 7bit\r\n";
      part.body = LfToCrLf(jis);
    } else {
      part.headers += "Content-Transfer-Encoding: base64\r\n";
      part.body = Base64Lines(LfToCrLf(jis));
    }
    return part;
  }
  const bool euc = kanji_code == kKanjiEuc;
  part.headers = std::string("Content-Type: text/plain; charset=") +
                 (euc ? "EUC-JP" : "Shift_JIS") + "\r\nContent-Transfer-Encoding: base64\r\n";
  part.body = Base64Lines(LfToCrLf(euc ? ruvivaz::SjisToEuc(sjis_lf_text) : sjis_lf_text));
  return part;
}

// A boundary that appears nowhere in the parts.
std::string MakeBoundary(const std::string& seed, const std::string& content) {
  unsigned long hash = 5381;
  for (const char c : seed) hash = hash * 33 + static_cast<unsigned char>(c);
  for (int attempt = 0;; ++attempt) {
    char text[64];
    std::snprintf(text, sizeof text, "=_Mirl3_%08lx_%d", hash & 0xFFFFFFFFUL, attempt);
    if (content.find(text) == std::string::npos) return text;
  }
}

struct HeaderField {
  const char* name;
  const std::string& value;
};

}  // namespace

bool BuildWireMessage(const SendRequest& request, const WireContext& context, std::string* wire,
                      std::string* error) {
  const HeaderField fields[] = {{"From", request.from_address},
                                {"To", request.to},
                                {"Cc", request.cc},
                                {"Bcc", request.bcc},
                                {"Reply-To", request.reply_to},
                                {"From", request.full_name},
                                {"Subject", request.subject}};
  for (const HeaderField& field : fields) {
    if (field.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      *error = HeaderLineBreakMessage(field.name);
      return false;
    }
  }
  for (const Attachment& attachment : request.attachments) {
    if (attachment.name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      *error = HeaderLineBreakMessage("Content-Disposition");
      return false;
    }
  }

  std::string body;
  if (!ReadFile(request.body_path, &body)) {
    *error = FileReadMessage(request.body_path);
    return false;
  }

  std::string out;
  AddHeader(out, "Date", DateText(context.date, context.utc_offset_minutes));
  if (request.full_name.empty()) {
    AddHeader(out, "From", request.from_address);
  } else if (IsAscii(request.full_name)) {
    AddHeader(out, "From", QuotedIfNeeded(request.full_name) + " <" + request.from_address + ">");
  } else {
    AddHeader(out, "From",
              ruvivaz::EncodeHeaderWords(ruvivaz::SjisToJis(request.full_name)) + " <" +
                  request.from_address + ">");
  }
  if (!SplitAddressList(request.to).empty()) AddHeader(out, "To", HeaderAddressList(request.to, 4));
  if (!SplitAddressList(request.cc).empty()) AddHeader(out, "Cc", HeaderAddressList(request.cc, 4));
  if (!request.subject.empty()) AddHeader(out, "Subject", HeaderText(request.subject, 9));
  if (!request.reply_to.empty()) {
    AddHeader(out, "Reply-To", HeaderAddressList(request.reply_to, 10));
  }
  if (!context.message_id.empty()) AddHeader(out, "Message-ID", "<" + context.message_id + ">");
  AddHeader(out, "MIME-Version", "1.0");
  if (!context.mailer.empty()) AddHeader(out, "X-Mailer", HeaderText(context.mailer, 10));

  if (request.type == kMailBinary) {
    out += AttachmentHeaders(request.subject.empty() ? std::string("attachment") : request.subject);
    out += "\r\n";
    out += RewrapBase64(body);
    *wire = std::move(out);
    return true;
  }

  // The signature follows the text directly after "\n---\n", as the outbox keeps it; a
  // signature that cannot be read is left out together with its separator.
  std::string signature;
  if (!request.signature_path.empty() && ReadFile(request.signature_path, &signature)) {
    body += "\n---\n" + signature;
  }
  TextPart text = MakeTextPart(ToLfLines(body), request.kanji_code);

  if (request.type != kMailWithAttachment || request.attachments.empty()) {
    out += text.headers + "\r\n" + text.body;
    *wire = std::move(out);
    return true;
  }

  std::string parts;
  std::vector<std::string> attachment_parts;
  for (const Attachment& attachment : request.attachments) {
    std::string data;
    if (!ReadFile(attachment.path, &data)) {
      *error = FileReadMessage(attachment.path);
      return false;
    }
    const std::string name =
        attachment.name.empty() ? LastPathPart(attachment.path) : attachment.name;
    attachment_parts.push_back(
        AttachmentHeaders(name) + "\r\n" +
        (attachment.path_is_base64 ? RewrapBase64(data) : Base64Lines(data)));
  }
  std::string all = text.body;
  for (const std::string& part : attachment_parts) all += part;
  const std::string boundary = MakeBoundary(context.boundary_seed + context.message_id, all);

  out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
  out += "This is a multi-part message in MIME format.\r\n\r\n";
  out += "--" + boundary + "\r\n" + text.headers + "\r\n" + text.body;
  for (const std::string& part : attachment_parts) {
    out += "\r\n--" + boundary + "\r\n" + part;
  }
  out += "\r\n--" + boundary + "--\r\n";
  *wire = std::move(out);
  return true;
}

}  // namespace ruzirir
