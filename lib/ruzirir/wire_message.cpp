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
#include "lib/ruzirir/header_folder.h"
#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/ruzirir.h"

namespace ruzirir {
namespace {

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

HeaderCharset CharsetOf(const SendRequest& request) {
  return request.kanji_code == kKanjiUtf8 ? HeaderCharset::kUtf8 : HeaderCharset::kJis;
}

// The program's own CP932 text (a file name, the mailer) as the mail's header text.
std::string FromProgramText(const std::string& cp932, HeaderCharset charset) {
  return charset == HeaderCharset::kUtf8 ? ruvivaz::Cp932ToUtf8(cp932) : cp932;
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A display name as the user wrote it, without the quotes and backslashes of a quoted
// string (which the folder puts back where they are needed).
std::string Unquoted(const std::string& display, HeaderCharset charset) {
  if (display.size() < 2 || display.front() != '"' || display.back() != '"') return display;
  std::string out;
  for (size_t i = 1; i + 1 < display.size(); ++i) {
    const auto byte = static_cast<unsigned char>(display[i]);
    // A CP932 trail byte may be a backslash.
    if (charset == HeaderCharset::kJis && ((byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0) &&
        i + 2 < display.size()) {
      out += display[i];
      out += display[++i];
      continue;
    }
    if (display[i] == '\\' && i + 2 < display.size()) ++i;
    out += display[i];
  }
  return out;
}

// One item of an address list. A display name is quoted or wholly encoded when it must be
// (see HeaderFolder::AddPhrase), so "Suzuki, 部長" or "ACME Inc.: 花子" stays one name.
// `after` (the comma before the next item) is glued to its end, so that it is counted
// when the line is folded.
void AddAddress(HeaderFolder& field, const std::string& item, bool first, const std::string& after,
                HeaderCharset charset) {
  const std::string blank = first ? "" : " ";
  const size_t open = item.rfind('<');
  if (open != std::string::npos) {
    const std::string display = Unquoted(Trimmed(std::string_view(item).substr(0, open)), charset);
    if (display.empty()) {
      field.AddToken(blank + item.substr(open) + after);
    } else {
      field.AddPhrase(display);
      field.AddToken(" " + item.substr(open) + after);
    }
    return;
  }
  if (IsAscii(item)) {
    field.AddToken(blank + item + after);
    return;
  }
  // "hanako@example.jp (花子)": the Japanese comment becomes the display name.
  const size_t paren = item.find('(');
  const std::string address = EnvelopeAddress(item);
  if (paren != std::string::npos && !address.empty()) {
    const size_t close = item.rfind(')');
    field.AddPhrase(item.substr(paren + 1, (close > paren ? close : item.size()) - paren - 1));
    field.AddToken(" <" + address + ">" + after);
    return;
  }
  field.AddPhrase(item, after);
}

std::string AddressListField(std::string_view name, const std::string& list,
                             HeaderCharset charset) {
  HeaderFolder field(name, charset);
  const std::vector<std::string> items = SplitAddressList(list, charset == HeaderCharset::kUtf8);
  for (size_t i = 0; i < items.size(); ++i) {
    AddAddress(field, items[i], i == 0, i + 1 < items.size() ? "," : "", charset);
  }
  return field.Finish();
}

std::string TextField(std::string_view name, std::string_view text, HeaderCharset charset) {
  HeaderFolder field(name, charset);
  field.AddText(text);
  return field.Finish();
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
std::string FilenameParameter(const std::string& utf8) {
  // " filename*0*=UTF-8''" and the ";" after a piece leave this much of 76 columns.
  constexpr size_t kPieceChars = 55;
  std::vector<std::string> pieces(1);
  for (size_t at = 0; at < utf8.size();) {
    // A UTF-8 sequence stays in one piece.
    size_t length = 1;
    while (at + length < utf8.size() && length < 4 &&
           (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) {
      ++length;
    }
    std::string encoded;
    for (size_t i = at; i < at + length; ++i) {
      const char c = utf8[i];
      const auto byte = static_cast<unsigned char>(c);
      if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
          (byte >= 'a' && byte <= 'z') || c == '.' || c == '-' || c == '_') {
        encoded += c;
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", byte);
        encoded += hex;
      }
    }
    if (pieces.back().size() + encoded.size() > kPieceChars) pieces.emplace_back();
    pieces.back() += encoded;
    at += length;
  }
  if (pieces.size() == 1) return "filename*=UTF-8''" + pieces[0];
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    out += (i == 0 ? "" : ";\r\n ") + std::string("filename*") + std::to_string(i) +
           "*=" + (i == 0 ? "UTF-8''" : "") + pieces[i];
  }
  return out;
}

// The part headers of a file; `name` is header text of the mail (CP932, or UTF-8 in a
// UTF-8 mail). Readers that know RFC 2231 take the filename, older ones the name.
std::string AttachmentHeaders(const std::string& name, HeaderCharset charset) {
  HeaderFolder type("Content-Type", charset);
  type.AddToken("application/octet-stream;");
  std::string quoted = " name=\"";
  for (const char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  if (IsAscii(name) && name.find("=?") == std::string::npos &&
      quoted.size() <= type.max_plain_word()) {
    type.AddToken(quoted);
  } else {
    type.AddEncoded(name, true, "name=\"", "\"");
  }
  const std::string utf8 = charset == HeaderCharset::kUtf8 ? name : ruvivaz::Cp932ToUtf8(name);
  return type.Finish() + "Content-Transfer-Encoding: base64\r\n" +
         "Content-Disposition: attachment;\r\n " + FilenameParameter(utf8) + "\r\n";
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

// `lf_text` is CP932, or UTF-8 for kKanjiUtf8.
TextPart MakeTextPart(const std::string& lf_text, int kanji_code) {
  TextPart part;
  if (kanji_code == kKanjiUtf8) {
    part.headers =
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
    part.body = Base64Lines(LfToCrLf(lf_text));
    return part;
  }
  const std::string& sjis_lf_text = lf_text;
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

  const HeaderCharset charset = CharsetOf(request);
  const bool utf8 = charset == HeaderCharset::kUtf8;
  std::string out;
  AddHeader(out, "Date", DateText(context.date, context.utc_offset_minutes));
  HeaderFolder from("From", charset);
  if (request.full_name.empty()) {
    from.AddToken(request.from_address);
  } else {
    from.AddPhrase(request.full_name);
    from.AddToken(" <" + request.from_address + ">");
  }
  out += from.Finish();
  if (!SplitAddressList(request.to, utf8).empty()) {
    out += AddressListField("To", request.to, charset);
  }
  if (!SplitAddressList(request.cc, utf8).empty()) {
    out += AddressListField("Cc", request.cc, charset);
  }
  if (!request.subject.empty()) out += TextField("Subject", request.subject, charset);
  if (!request.reply_to.empty()) out += AddressListField("Reply-To", request.reply_to, charset);
  if (!context.message_id.empty()) AddHeader(out, "Message-ID", "<" + context.message_id + ">");
  AddHeader(out, "MIME-Version", "1.0");
  if (!context.mailer.empty()) {
    out += TextField("X-Mailer", FromProgramText(context.mailer, charset), charset);
  }

  if (request.type == kMailBinary) {
    out += AttachmentHeaders(request.subject.empty() ? std::string("attachment") : request.subject,
                             charset);
    out += "\r\n";
    out += RewrapBase64(body);
    *wire = std::move(out);
    return true;
  }

  // The signature follows the text directly after "\n---\n", as the outbox keeps it; a
  // signature that cannot be read is left out together with its separator.
  std::string signature;
  if (!request.signature_path.empty() && ReadFile(request.signature_path, &signature)) {
    // Signature files are kept in CP932 whatever the mail is written in.
    body += "\n---\n" + (utf8 ? ruvivaz::Cp932ToUtf8(signature) : signature);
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
        AttachmentHeaders(FromProgramText(name, charset), charset) + "\r\n" +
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
