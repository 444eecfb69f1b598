/*
 * Turns one stored message of a folder into display text and a list of attachments, parsing its
 * MIME structure with GMime directly from the folder file, and later writes a listed attachment to
 * disk. Read first copies the top-level header lines through MessageReader. It then parses the
 * byte range from the message offset to MessageEnd on a persistent stream, so each leaf keeps
 * offsets into the file. Walker descends the tree, appending decoded text, recording
 * MailAttachment entries and clearing classic_ whenever the mail goes beyond plain mixed multipart
 * with ASCII or JIS text and Base64 or uuencoded files. Extract relies on the folder_path_ and
 * attachments_ left by the last Read, and re-decodes the recorded range through DecodeRange;
 * SafeFileName stands alone.
 */
#include "core/message/modern_mail.h"

#include <fcntl.h>
#include <gmime/gmime.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "core/message/charset_text.h"
#include "core/message/header_text.h"
#include "core/message/html_text.h"
#include "core/message/message_reader.h"
#include "core/message/message_texts.h"
#include "core/store/folder_paths.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace message {
namespace {

// Size of each pread in DecodeRange; a part larger than this is decoded in several steps whose
// state carries over.
constexpr size_t kChunkBytes = 64 * 1024;

// g_mime_init runs once per process: the static local is initialised on the first call only, and
// C++ makes that initialisation thread-safe.
void InitGmime() {
  static const bool initialised = [] {
    g_mime_init();
    return true;
  }();
  static_cast<void>(initialised);
}

// Lets unique_ptr hold GObject-based GMime objects, dropping one reference at scope end instead of
// freeing.
template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Lower-cases a C string from GMime, treating null (an absent header or parameter) as empty.
std::string Lower(const char* text) { return text != nullptr ? LowerText(text) : std::string(); }

// Header field text with its folding undone: the line ends go, the blanks that began the
// continuation lines stay, so words of Western text keep their space.
std::string Unfold(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  // Tabs become spaces as well, so "Subject: a\r\n\tb" unfolds to "Subject: a b".
  for (char c : raw)
    if (c != '\r' && c != '\n') out.push_back(c == '\t' ? ' ' : c);
  // All-blank input has no non-space, so the whole string is erased and the result is empty.
  const size_t first = out.find_first_not_of(' ');
  out.erase(0, first == std::string::npos ? out.size() : first);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Stored lines that begin with ".." carry one dot for the folder format.
class DotRemover {
 public:
  // Holds back a dot that starts a line until the next byte shows whether it was doubled. State
  // persists across calls, so a ".." split across two chunks is still reduced to one dot.
  void Run(std::string_view in, std::string& out) {
    for (char c : in) {
      // dropped_ stops the second dot of ".." from being held as well; "..x" gives ".x", while
      // ".x" keeps its dot.
      if (at_line_start_ && c == '.' && !dropped_) {
        dropped_ = true;
        pending_dot_ = true;
        continue;
      }
      // A held dot is written back unless this byte is its twin, which is the dot being kept.
      if (pending_dot_) {
        pending_dot_ = false;
        if (c != '.') out.push_back('.');  // a lone "." stays
      }
      out.push_back(c);
      at_line_start_ = c == '\n';
      dropped_ = false;
    }
  }
  // A dot held at the very end of the range is written out, so a final lone "." is not lost.
  void Finish(std::string& out) {
    if (pending_dot_) out.push_back('.');
    pending_dot_ = false;
  }

 private:
  // True before the first byte, so the range is assumed to begin at a line start.
  bool at_line_start_ = true;
  bool dropped_ = false;
  bool pending_dot_ = false;
};

// Expects the lower-cased name; any other value, including an empty one, "7bit" or "8bit", means
// the bytes are passed through undecoded.
GMimeContentEncoding EncodingOf(const std::string& lower) {
  if (lower == "base64") return GMIME_CONTENT_ENCODING_BASE64;
  if (lower == "quoted-printable") return GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
  if (lower == "x-uuencode" || lower == "uuencode" || lower == "x-uue")
    return GMIME_CONTENT_ENCODING_UUENCODE;
  return GMIME_CONTENT_ENCODING_BINARY;
}

// Reads [start, end) of the folder file, dot-stuffing removed, transfer encoding decoded,
// handing the result on in pieces; false on a read error or when `out` says stop.
template <typename Sink>
bool DecodeRange(int fd, int64_t start, int64_t end, const std::string& encoding, Sink out) {
  // One decoder state serves all chunks, so Base64 quads or uuencode lines split by a chunk edge
  // decode correctly.
  GMimeEncoding state;
  g_mime_encoding_init_decode(&state, EncodingOf(encoding));
  const bool passthrough = EncodingOf(encoding) == GMIME_CONTENT_ENCODING_BINARY;
  DotRemover dots;
  std::string raw(kChunkBytes, '\0');
  std::string plain;
  std::string decoded;
  auto step = [&](bool last) {
    if (last) dots.Finish(plain);
    if (passthrough) return out(std::string_view(plain));
    // Sized from GMime's upper bound for this input plus slack, so step and flush never write past
    // the buffer.
    decoded.resize(g_mime_encoding_outlen(&state, plain.size()) + 16);
    const size_t n = last
                         ? g_mime_encoding_flush(&state, plain.data(), plain.size(), decoded.data())
                         : g_mime_encoding_step(&state, plain.data(), plain.size(), decoded.data());
    return out(std::string_view(decoded.data(), n));
  };
  // The range is read in chunks of at most kChunkBytes; an empty range skips the loop and only
  // flushes.
  for (int64_t at = start; at < end;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(end - at, kChunkBytes));
    const ssize_t got = pread(fd, raw.data(), want, at);
    // Premature end of file counts as a failure, like a read error.
    if (got <= 0) return false;
    at += got;
    plain.clear();
    dots.Run(std::string_view(raw.data(), static_cast<size_t>(got)), plain);
    if (!step(false)) return false;
  }
  // The last step gets no new bytes: it only emits a held dot and flushes the decoder's remaining
  // state.
  plain.clear();
  return step(true);
}

// Parameters of a Content-Type or Content-Disposition value, RFC 2231 continuations
// and charsets resolved, values as UTF-8.
class ParameterReader {
 public:
  // Only text after the first ';' is parsed, so the media type or disposition itself is skipped.
  // Parsing stops at the first parameter with no '='.
  explicit ParameterReader(std::string_view value) {
    size_t at = value.find(';');
    while (at != std::string_view::npos && at < value.size()) {
      ++at;
      while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
      const size_t equals = value.find('=', at);
      if (equals == std::string_view::npos) break;
      std::string key = LowerText(Trim(value.substr(at, equals - at)));
      at = equals + 1;
      while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
      std::string text;
      // Quoted value: a backslash makes the next byte literal; the scan ends at the closing quote
      // or at the end of the value.
      if (at < value.size() && value[at] == '"') {
        ++at;
        while (at < value.size() && value[at] != '"') {
          if (value[at] == '\\' && at + 1 < value.size()) ++at;
          text.push_back(value[at++]);
        }
        // Anything between the closing quote and the next ';' is ignored; when there is no further
        // ';', at becomes npos and the loop ends.
        at = value.find(';', at);
      } else {
        const size_t stop = value.find(';', at);
        text =
            Trim(value.substr(at, stop == std::string_view::npos ? value.size() - at : stop - at));
        at = stop;
      }
      raw_.emplace_back(std::move(key), std::move(text));
    }
  }

  // The value of `name` ("filename", "name"); empty when absent.
  std::string Get(const std::string& name) const {
    // RFC 2231: name*=charset'lang'%XX..., or name*0*= / name*0= ... name*N*= pieces.
    std::map<int, std::pair<std::string, bool>> pieces;
    // Parameters are checked in order: a plain or single starred match returns at once; numbered
    // pieces are gathered until the end.
    for (const auto& [key, text] : raw_) {
      if (key == name) return DecodeHeaderUtf8(text);
      if (key == name + "*") return DecodeExtended(text);
      if (!key.starts_with(name + "*")) continue;
      std::string_view rest = std::string_view(key).substr(name.size() + 1);
      const bool encoded = rest.ends_with("*");
      if (encoded) rest.remove_suffix(1);
      // Only one to three digits count as a piece number; a key such as "name*x" is skipped.
      if (rest.empty() || rest.size() > 3 ||
          rest.find_first_not_of("0123456789") != std::string_view::npos) {
        continue;
      }
      // The map orders pieces numerically, so *10 follows *9. A repeated number keeps the later
      // value.
      pieces[std::stoi(std::string(rest))] = {text, encoded};
    }
    if (pieces.empty()) return {};
    std::string charset;
    std::string bytes;
    bool first = true;
    bool any_encoded = false;
    for (const auto& [number, piece] : pieces) {
      std::string text = piece.first;
      if (piece.second) {
        any_encoded = true;
        // Only the lowest-numbered piece may carry charset'lang'. With fewer than two quotes, the
        // text is percent-decoded whole and the charset stays empty.
        if (first) {
          const size_t quote = text.find('\'');
          const size_t second = quote == std::string::npos ? quote : text.find('\'', quote + 1);
          if (second != std::string::npos) {
            charset = text.substr(0, quote);
            text.erase(0, second + 1);
          }
        }
        bytes += PercentDecode(text);
      } else {
        bytes += text;
      }
      first = false;
    }
    // Example: name*0*=us-ascii''a%20b and name*1=.txt give the charset "us-ascii" and the bytes
    // "a b.txt". With no starred piece, the joined text is decoded as a header value instead.
    return any_encoded ? TextToUtf8(charset, bytes) : DecodeHeaderUtf8(bytes);
  }

 private:
  static std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
  }

  static std::string PercentDecode(std::string_view text) {
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      // A '%' not followed by two hex digits is copied literally, as are the digits after it.
      if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
        out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
        i += 2;
      } else {
        out.push_back(text[i]);
      }
    }
    return out;
  }

  // Handles name*=charset'lang'data; without both quotes, the whole value is percent-decoded with
  // no charset.
  static std::string DecodeExtended(const std::string& text) {
    const size_t quote = text.find('\'');
    const size_t second = quote == std::string::npos ? quote : text.find('\'', quote + 1);
    if (second == std::string::npos) return TextToUtf8("", PercentDecode(text));
    return TextToUtf8(text.substr(0, quote), PercentDecode(text.substr(second + 1)));
  }

  std::vector<std::pair<std::string, std::string>> raw_;
};

// The raw value of the first header with this name, or null when the object has no headers or
// lacks that field.
const char* RawHeader(GMimeObject* object, const char* name) {
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  GMimeHeader* header = headers != nullptr ? g_mime_header_list_get_header(headers, name) : nullptr;
  return header != nullptr ? g_mime_header_get_raw_value(header) : nullptr;
}

// Content-Disposition filename wins over Content-Type name; an empty result from one falls through
// to the next.
std::string PartName(GMimeObject* object) {
  for (const auto& [field, parameter] :
       {std::pair{"Content-Disposition", "filename"}, std::pair{"Content-Type", "name"}}) {
    const char* raw = RawHeader(object, field);
    if (raw == nullptr) continue;
    std::string name = ParameterReader(Unfold(raw)).Get(parameter);
    if (!name.empty()) return name;
  }
  return {};
}

// Each CR, LF or CRLF becomes one CRLF and NUL bytes are dropped, so "a\rb\n" gives "a\r\nb\r\n".
std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else if (c != '\0') {
      out.push_back(c);
    }
  }
  // Non-empty text always ends with a line end, so the next appended part starts on a new line.
  if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
  return out;
}

// Walks one parsed MIME tree. Shown text goes to text_ and every non-text leaf becomes a
// MailAttachment. The caller's classic flag is cleared whenever a part falls outside the simple
// shapes tested below. Every member is a reference owned by the caller.
class Walker {
 public:
  Walker(int fd, const mirl::HeaderFilter& filter, size_t limit, const std::string& charset,
         std::string& text, std::vector<MailAttachment>& attachments, bool& classic)
      : fd_(fd),
        filter_(filter),
        limit_(limit),
        charset_(charset),
        text_(text),
        attachments_(attachments),
        classic_(classic) {}

  // attachments_only is set for the unchosen branches of multipart/alternative, where leaves are
  // still listed as attachments but add no text.
  void Walk(GMimeObject* object, int depth, bool attachments_only) {
    // Nesting deeper than 32 levels is ignored, which bounds recursion on deeply nested or looping
    // input.
    if (object == nullptr || depth > 32) return;
    if (GMIME_IS_MULTIPART(object)) {
      Multipart(GMIME_MULTIPART(object), depth, attachments_only);
    } else if (GMIME_IS_MESSAGE_PART(object)) {
      // Any embedded message part rules out the classic form. Its headers are shown through the
      // same filter, followed by a blank line, before its body is walked.
      classic_ = false;
      GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
      if (message == nullptr) return;
      if (!attachments_only) {
        Separate();
        if (!filter_.hide_all()) {
          Headers(GMIME_OBJECT(message));
          text_ += "\r\n";
        }
      }
      Walk(g_mime_message_get_mime_part(message), depth + 1, attachments_only);
    } else if (GMIME_IS_PART(object)) {
      Leaf(GMIME_PART(object), depth, attachments_only);
    }
  }

  void Headers(GMimeObject* object) {
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    const int count = headers != nullptr ? g_mime_header_list_get_count(headers) : 0;
    for (int i = 0; i < count; ++i) {
      GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
      const char* name = g_mime_header_get_name(header);
      const char* raw = g_mime_header_get_raw_value(header);
      if (name == nullptr) continue;
      const std::string value = Unfold(raw != nullptr ? raw : "");
      if (!filter_.ShowField(std::string(name) + ": " + value)) continue;
      text_.append(TextToUtf8("", name)).append(": ").append(DecodeHeaderUtf8(value));
      text_.append("\r\n");
    }
  }

 private:
  // Only a multipart/mixed at the top keeps the classic form; any nested multipart or other
  // subtype clears it.
  void Multipart(GMimeMultipart* multipart, int depth, bool attachments_only) {
    GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(multipart));
    const std::string subtype = Lower(g_mime_content_type_get_media_subtype(type));
    if (depth > 0 || subtype != "mixed") classic_ = false;
    const int count = g_mime_multipart_get_count(multipart);
    int chosen = -1;
    if (subtype == "alternative") chosen = ChooseAlternative(multipart);
    for (int i = 0; i < count; ++i) {
      GMimeObject* part = g_mime_multipart_get_part(multipart, i);
      // With no chosen alternative (chosen is -1), every child is walked normally.
      Walk(part, depth + 1, attachments_only || (chosen >= 0 && i != chosen));
    }
  }

  // The plain-text alternative; else one that is itself a multipart (related HTML with its
  // pictures, say); else the HTML one; else the last.
  static int ChooseAlternative(GMimeMultipart* multipart) {
    // The first text/plain child returns at once; multipart and HTML children are remembered by
    // first occurrence only.
    const int count = g_mime_multipart_get_count(multipart);
    int multipart_child = -1;
    int html = -1;
    for (int i = 0; i < count; ++i) {
      GMimeObject* part = g_mime_multipart_get_part(multipart, i);
      GMimeContentType* type = g_mime_object_get_content_type(part);
      if (GMIME_IS_MULTIPART(part)) {
        if (multipart_child < 0) multipart_child = i;
      } else if (g_mime_content_type_is_type(type, "text", "plain")) {
        return i;
      } else if (g_mime_content_type_is_type(type, "text", "html")) {
        if (html < 0) html = i;
      }
    }
    if (multipart_child >= 0) return multipart_child;
    if (html >= 0) return html;
    // An empty multipart yields -1, which Multipart treats as no choice.
    return count - 1;
  }

  // A Content-Disposition of attachment always makes the part a file. The listed types always show
  // as text, and any other text/ type shows only when the part has no file name.
  static bool ShownAsText(GMimePart* part, const std::string& mime_type, bool has_name) {
    const std::string disposition = Lower(g_mime_object_get_disposition(GMIME_OBJECT(part)));
    if (disposition == "attachment") return false;
    if (mime_type == "text/plain" || mime_type == "text/html" ||
        mime_type == "text/rfc822-headers" || mime_type == "message/delivery-status" ||
        mime_type == "message/disposition-notification" || mime_type == "message/feedback-report" ||
        mime_type == "message/global-delivery-status") {
      return true;
    }
    return mime_type.starts_with("text/") && !has_name;
  }

  // Text parts are decoded and shown inline; all others are recorded as attachments with their
  // byte range and get a line naming them.
  void Leaf(GMimePart* part, int depth, bool attachments_only) {
    GMimeObject* object = GMIME_OBJECT(part);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    char* mime_type_text = type != nullptr ? g_mime_content_type_get_mime_type(type) : nullptr;
    const std::string mime_type = TextToUtf8("", Lower(mime_type_text));
    g_free(mime_type_text);
    const std::string name = PartName(object);
    const char* encoding_text = RawHeader(object, "Content-Transfer-Encoding");
    std::string encoding = LowerText(Unfold(encoding_text != nullptr ? encoding_text : ""));
    // Keeps only the first token, so "base64 (comment)" or "7bit; x" compares as "base64" or
    // "7bit".
    encoding = encoding.substr(0, encoding.find_first_of(" ;("));

    GMimeDataWrapper* content = g_mime_part_get_content(part);
    GMimeStream* stream = content != nullptr ? g_mime_data_wrapper_get_stream(content) : nullptr;
    // Because the parser persists the stream, the content substream's bounds are used directly as
    // byte offsets for pread on the folder file.
    const int64_t pos = stream != nullptr ? stream->bound_start : 0;
    // An unbounded substream (bound_end below zero) gives an empty range at pos.
    const int64_t end = stream != nullptr ? (stream->bound_end >= 0 ? stream->bound_end : pos) : 0;

    if (ShownAsText(part, mime_type, !name.empty())) {
      if (attachments_only) return;
      const char* charset = g_mime_object_get_content_type_parameter(object, "charset");
      const std::string lower_charset = Lower(charset);
      std::string bytes;
      // Reads at most four times text_limit bytes of the part. The decode result is not checked,
      // so a failed read shows whatever bytes were gathered.
      DecodeRange(fd_, pos, std::min<int64_t>(end, pos + static_cast<int64_t>(limit_) * 4),
                  encoding, [&bytes](std::string_view piece) {
                    bytes.append(piece);
                    return true;
                  });
      // Only 7bit, 8bit or unlabelled text/plain in us-ascii, iso-2022-jp or no charset, with no
      // byte of 0x80 or above, keeps the classic form.
      const bool plain_jis = (encoding.empty() || encoding == "7bit" || encoding == "8bit") &&
                             (lower_charset.empty() || lower_charset == "us-ascii" ||
                              lower_charset == "iso-2022-jp") &&
                             mime_type == "text/plain" &&
                             std::none_of(bytes.begin(), bytes.end(), [](char c) {
                               return static_cast<unsigned char>(c) >= 0x80;
                             });
      if (!plain_jis) classic_ = false;
      std::string utf8 =
          charset_.empty() ? TextToUtf8(lower_charset, bytes) : TextInCharset(charset_, bytes);
      if (mime_type == "text/html") utf8 = HtmlToText(utf8);
      Separate();
      text_ += ToCrLf(utf8);
      return;
    }

    // Only octet-stream files in Base64 or x-uuencode, or application/x-uuencode parts, keep the
    // classic form.
    const bool classic_file = (mime_type == "application/octet-stream" &&
                               (encoding == "base64" || encoding == "x-uuencode")) ||
                              mime_type == "application/x-uuencode";
    if (!classic_file) classic_ = false;
    MailAttachment attachment;
    attachment.pos = pos;
    attachment.end = end;
    // start defaults to the data start and moves back to the part's first header when GMime
    // reports a usable offset. start..end then spans the whole part with its headers.
    attachment.start = pos;
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    if (headers != nullptr && g_mime_header_list_get_count(headers) > 0) {
      const int64_t offset = g_mime_header_get_offset(g_mime_header_list_get_header_at(headers, 0));
      if (offset >= 0 && offset <= pos) attachment.start = offset;
    }
    attachment.name = name;
    attachment.content_type = mime_type;
    attachment.transfer_encoding = encoding;
    attachments_.push_back(attachment);
    // The attachment is listed even inside an unchosen alternative; only the displayed line is
    // skipped.
    if (attachments_only) return;
    Separate();
    if (!name.empty() || !mime_type.empty()) {
      text_ += name.empty() ? mime_type : name + " (" + mime_type + ")";
      text_ += "\r\n";
    }
    text_ += kAttachmentMarker;
    static_cast<void>(depth);
  }

  // Parts follow each other with an empty line between them.
  void Separate() {
    // The first shown part gets no separator; later ones get a CRLF unless the text already ends
    // in a blank line.
    if (shown_parts_++ > 0 && !text_.ends_with("\r\n\r\n")) text_ += "\r\n";
  }

  int fd_;
  const mirl::HeaderFilter& filter_;
  size_t limit_;
  const std::string& charset_;
  std::string& text_;
  std::vector<MailAttachment>& attachments_;
  bool& classic_;
  int shown_parts_ = 0;
};

// Owns one descriptor and closes it on scope exit; release lets the caller close it and check the
// result itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Where message m ends: before its end line.
int64_t MessageEnd(store::MailFolder& folder, int fd, int m) {
  // The end is the next message's offset, or the file size for the last message; a failed fstat
  // returns -1, which Read rejects.
  int64_t end = 0;
  if (m + 1 < folder.GetCount()) {
    end = folder.GetOffset(m + 1);
  } else {
    struct stat info;
    if (fstat(fd, &info) != 0) return -1;
    end = info.st_size;
  }
  char tail[4] = {};
  const int64_t start = static_cast<int64_t>(folder.GetOffset(m));
  // Checked only when the message spans at least four bytes; a short read keeps the raw end.
  if (end - start >= 4 && pread(fd, tail, 4, end - 4) == 4) {
    // The line end before the terminating "." stays with the message: a message ending "abc\n.\n"
    // at byte 100 ends at 98, just after "\n".
    if (std::string_view(tail, 4) == "\n.\r\n") return end - 3;
    if (std::string_view(tail + 1, 3) == "\n.\n") return end - 2;
  }
  return end;
}

}  // namespace

// Clears the text, attachments and classic flag of any earlier Read first. It returns false only
// when the message or file cannot be reached; an unparsable body still returns true with the
// header text alone.
bool ModernMail::Read(store::MailFolder& folder, int m, const mirl::HeaderFilter& filter,
                      size_t text_limit, const std::string& charset) {
  InitGmime();
  text_.clear();
  attachments_.clear();
  classic_ = true;
  // An unnamed folder or out-of-range index fails before any file is opened.
  if (folder.GetName().empty() || m < 0 || m >= folder.GetCount()) return false;
  folder_path_ = store::MakeFolderPaths(folder.home_dir(), folder.GetName()).folder;
  FileDescriptor fd(open(folder_path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  const int64_t start = folder.GetOffset(m);
  const int64_t end = MessageEnd(folder, fd.get(), m);
  // Also catches MessageEnd's -1.
  if (end < start) return false;

  // The top-level header lines as stored, the way the classic display reads them, but
  // unfolded with their blanks kept and decoded to UTF-8.
  if (!filter.hide_all()) {
    MessageReader reader(folder);
    if (reader.SeekMessage(m)) {
      std::string line;
      std::string field;
      auto take = [&] {
        if (field.empty()) return;
        const std::string unfolded = Unfold(field);
        // Words in charsets other than JIS and raw 8-bit text are more than the classic
        // header decoding shows.
        const std::string lower = LowerText(unfolded);
        // Encoded words not in iso-2022-jp, or raw 8-bit bytes, in any header clear the classic
        // flag, even when the field is filtered out of the display.
        if ((lower.find("=?") != std::string::npos &&
             lower.find("=?iso-2022-jp?") == std::string::npos) ||
            std::any_of(unfolded.begin(), unfolded.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
          classic_ = false;
        }
        if (filter.ShowField(unfolded)) {
          const size_t colon = unfolded.find(':');
          if (colon == std::string::npos) {
            text_ += DecodeHeaderUtf8(unfolded);
          } else {
            text_ += TextToUtf8("", std::string_view(unfolded).substr(0, colon + 1));
            text_ += " ";
            std::string_view value = std::string_view(unfolded).substr(colon + 1);
            while (!value.empty() && value[0] == ' ') value.remove_prefix(1);
            text_ += DecodeHeaderUtf8(value);
          }
          text_ += "\r\n";
        }
        field.clear();
      };
      // Header lines end at the first empty line. A line starting with a blank continues the
      // previous field, so the field gathered so far is flushed only when a new one starts.
      while (reader.ReadLine(line) && line != "\n") {
        if (line[0] != ' ' && line[0] != '\t') take();
        field += line;
      }
      take();
      text_ += "\r\n";
    }
  }

  // The stream covers only this message's bytes, with the end line excluded.
  GMimeStream* stream = g_mime_stream_fs_new_with_bounds(fd.get(), start, end);
  if (stream == nullptr) return false;
  // The descriptor stays owned by fd, which is declared first and so outlives the stream, parser
  // and message released below.
  g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream), FALSE);
  GPtr<GMimeStream> stream_owner(stream);
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
  // Persisting keeps part contents as substreams of the file rather than copies in memory; Walker
  // relies on their bounds as file offsets.
  g_mime_parser_set_persist_stream(parser.get(), TRUE);
  GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  // A parse failure is not an error: the header text already gathered is kept.
  if (!message) return true;
  std::string body;
  Walker walker(fd.get(), filter, text_limit, charset, body, attachments_, classic_);
  walker.Walk(g_mime_message_get_mime_part(message.get()), 0, false);
  // Body text follows the header block, which ended with its own blank line.
  text_ += body;
  return true;
}

// Uses the path and attachment list from the last successful Read; an index past that list fails.
bool ModernMail::Extract(size_t index, const std::string& native_path) const {
  if (index >= attachments_.size()) return false;
  const MailAttachment& attachment = attachments_[index];
  FileDescriptor in(open(folder_path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  // Beside the destination, under a short name: the destination's own may already be as
  // long as a name can be.
  const size_t slash = native_path.rfind('/');
  std::string temp =
      (slash == std::string::npos ? std::string() : native_path.substr(0, slash + 1)) +
      ".mirlXXXXXX";
  // The temporary file lives in the destination's directory, or the current directory when the
  // path has no slash, so the final rename stays on one file system.
  FileDescriptor out(mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return false;
  const bool written = DecodeRange(in.get(), attachment.pos, attachment.end,
                                   attachment.transfer_encoding, [&out](std::string_view piece) {
                                     // write may take only part of the piece, so the loop
                                     // continues until all of it is written; a zero or failed
                                     // write stops decoding.
                                     while (!piece.empty()) {
                                       const ssize_t n =
                                           write(out.get(), piece.data(), piece.size());
                                       if (n <= 0) return false;
                                       piece.remove_prefix(static_cast<size_t>(n));
                                     }
                                     return true;
                                   });
  // Each step runs only if the previous one succeeded. The file gets mode 0644 and is flushed and
  // closed before rename, so the destination either stays as it was or receives the complete
  // decoded data.
  const bool kept = written && fchmod(out.get(), 0644) == 0 && fsync(out.get()) == 0 &&
                    close(out.release()) == 0 && rename(temp.c_str(), native_path.c_str()) == 0;
  // Any failure removes the temporary file, including when rename fails after a successful close.
  if (!kept) unlink(temp.c_str());
  return kept;
}

// Turns an attachment name into one path component no longer than max_bytes; returns fallback when
// nothing usable is left.
std::string ModernMail::SafeFileName(const std::string& utf8_name, const std::string& fallback,
                                     size_t max_bytes) {
  std::string name = utf8_name;
  // Only the last path component: both separators count, a sender may be on Windows.
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::string clean;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and DEL are dropped outright, while the punctuation below becomes '_'.
    if (byte < 0x20 || byte == 0x7F) continue;
    if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
      clean.push_back('_');
      continue;
    }
    clean.push_back(c);
  }
  while (!clean.empty() && (clean[0] == '.' || clean[0] == ' ')) clean.erase(0, 1);
  while (!clean.empty() && (clean.back() == ' ' || clean.back() == '.')) clean.pop_back();
  if (clean.size() > max_bytes) {
    // Cut at a UTF-8 character boundary, keeping the extension when it is short.
    const size_t dot = clean.rfind('.');
    std::string extension =
        dot != std::string::npos && clean.size() - dot <= 16 ? clean.substr(dot) : std::string();
    // Example: "report.final.pdf" with max_bytes 10 keeps the extension ".pdf" and 6 bytes of
    // stem, giving "report.pdf".
    size_t keep = max_bytes - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(clean[keep]) & 0xC0) == 0x80) --keep;
    clean = clean.substr(0, keep) + extension;
  }
  // A name that is not valid UTF-8 is round-tripped through ruvivaz::Utf8ToCp932 and Cp932ToUtf8.
  if (!IsUtf8(clean)) clean = ruvivaz::Cp932ToUtf8(ruvivaz::Utf8ToCp932(clean));
  // A name made only of dots, blanks or control bytes ends up empty and yields fallback.
  return clean.empty() ? fallback : clean;
}

}  // namespace message
