// Decoding RFC 2047 encoded words into JIS text. Lenient where real mail is broken: words
// glued to text or inside quotes, lower-case letters, a character split over two words,
// RFC 2231 language suffixes. What cannot be decoded stays as it stands.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "lib/ruvivaz/kanji_codes.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace {

struct EncodedWord {
  size_t begin = 0;
  size_t end = 0;
  std::string charset;  // lower case, language suffix removed
  std::string bytes;    // decoded
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsCharsetChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
         c == ':' || c == '+' || c == '*';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQ(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      bytes.push_back(' ');
    } else if (c == '=' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);  // a stray '=' is kept as it is
    }
  }
  return bytes;
}

// Parses "=?charset?X?text?=" at `at`; false when there is no well-formed word there.
bool ParseWord(std::string_view value, size_t at, EncodedWord& word) {
  size_t i = at + 2;
  const size_t charset_begin = i;
  while (i < value.size() && IsCharsetChar(value[i])) ++i;
  if (i == charset_begin || i + 3 >= value.size() || value[i] != '?' || value[i + 2] != '?')
    return false;
  std::string charset(value.substr(charset_begin, i - charset_begin));
  const char encoding = static_cast<char>(std::toupper(static_cast<unsigned char>(value[i + 1])));
  if (encoding != 'B' && encoding != 'Q') return false;
  const size_t text_begin = i + 3;
  size_t text_end = text_begin;
  while (text_end < value.size() && value[text_end] != '?' && !IsBlank(value[text_end])) ++text_end;
  if (text_end + 1 >= value.size() || value[text_end] != '?' || value[text_end + 1] != '=')
    return false;
  if (const size_t star = charset.find('*'); star != std::string::npos)
    charset.resize(star);  // RFC 2231
  if (charset.empty()) return false;
  std::transform(charset.begin(), charset.end(), charset.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string_view text = value.substr(text_begin, text_end - text_begin);
  if (encoding == 'B') {
    // Padding is not needed to decode, and some senders write more than there should be.
    std::string_view unpadded = text;
    while (unpadded.ends_with('=')) unpadded.remove_suffix(1);
    if (!Base64Decode(unpadded, word.bytes)) return false;
  } else {
    word.bytes = DecodeQ(text);
  }
  word.begin = at;
  word.end = text_end + 2;
  word.charset = std::move(charset);
  return true;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Appends the decoded bytes of one or more words of `charset` as JIS to `jis`; false (and
// nothing appended) for an unknown charset.
bool ToJis(std::string_view charset, std::string_view bytes, std::string& jis) {
  std::string sjis;
  if (charset.starts_with("iso-2022-jp") ||
      IsOneOf(charset, {"csiso2022jp", "cp50220", "cp50221", "cp50222", "us-ascii", "ascii"})) {
    // Rewritten through Shift-JIS so that every word ends in ASCII and stray bytes are
    // handled the one way. US-ASCII is included because JIS text is often labelled so.
    sjis = JisToSjis(bytes);
  } else if (IsOneOf(charset,
                     {"shift_jis", "shift-jis", "sjis", "x-sjis", "cp932", "ms932", "windows-31j",
                      "ms_kanji", "csshiftjis", "cswindows31j", "x-ms-cp932", "ibm-943"})) {
    sjis.assign(bytes);
  } else if (IsOneOf(charset, {"euc-jp", "x-euc-jp", "eucjp", "euc-jp-ms", "eucjp-ms", "cp51932",
                               "ujis", "cseucpkdfmtjapanese"})) {
    sjis = EucToSjis(bytes);
  } else if (IsOneOf(charset, {"utf-8", "utf8"})) {
    sjis = Utf8ToCp932(bytes);
  } else if (!CharsetToCp932(charset, bytes, sjis)) {
    return false;
  }
  // A header value is one line: line breaks or NULs smuggled in through a word would let
  // it pose as further header lines (or cut it short) wherever it is written out.
  for (char& c : sjis) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  detail::JisEncodeState state;
  state.keep_halfwidth_kana = true;
  detail::EncodeJisPart(sjis, state, jis, true);
  return true;
}

}  // namespace

std::string DecodeHeaderWords(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 1);
  EncodedWord group;  // consecutive words of one charset, their bytes joined
  bool have_group = false;
  auto flush = [&] {
    if (!have_group) return;
    if (!ToJis(group.charset, group.bytes, out))
      out.append(value.substr(group.begin, group.end - group.begin));
    have_group = false;
  };

  size_t copied = 0;  // value[0, copied) is accounted for
  for (size_t at = value.find("=?"); at != std::string_view::npos; at = value.find("=?", at + 1)) {
    EncodedWord word;
    if (!ParseWord(value, at, word)) continue;
    const std::string_view between = value.substr(copied, at - copied);
    const bool only_blanks = std::all_of(between.begin(), between.end(), IsBlank);
    if (!(have_group && only_blanks)) {
      flush();
      out.append(between);
    }
    if (have_group && group.charset == word.charset) {
      group.bytes += word.bytes;
      group.end = word.end;
    } else {
      flush();
      group = std::move(word);
      have_group = true;
    }
    copied = group.end;
    at = copied - 1;
  }
  flush();
  out.append(value.substr(copied));
  detail::TruncateJis(out, value.size() + 1);
  return out;
}

std::string DecodeHeaderToSjis(std::string_view value) {
  // Most values hold no encoded word and no shift sequence; both steps would hand them
  // back byte for byte (raw 8-bit text and line ends included), so skip the work.
  if (value.find("=?") == std::string_view::npos &&
      value.find_first_of("\x1B\x0E\x0F") == std::string_view::npos) {
    return std::string(value);
  }
  return JisToSjis(DecodeHeaderWords(value));
}

}  // namespace ruvivaz
