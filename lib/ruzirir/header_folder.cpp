#include "lib/ruzirir/header_folder.h"

#include "lib/ruvivaz/ruvivaz.h"

namespace ruzirir {
namespace {

// RFC 2047 asks lines holding encoded words to stay within 76 columns; plain lines are
// folded at the same place where their blanks allow.
constexpr size_t kFoldColumn = 76;
constexpr size_t kMaxLineBytes = 998;
// Room kept on a line for what may be glued to a plain piece without a blank (a comma).
constexpr size_t kGlueReserve = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsCp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of the character at the start of `text`. A half-width kana keeps a following
// voiced or semi-voiced mark with it: JIS joins the two into one full-width character.
size_t CharLength(std::string_view text, HeaderCharset charset) {
  const auto byte = static_cast<unsigned char>(text[0]);
  size_t length = 1;
  if (charset == HeaderCharset::kUtf8) {
    while (length < text.size() && length < 4 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
      ++length;
    }
  } else if (IsCp932Lead(byte) && text.size() > 1) {
    length = 2;
  } else if (byte >= 0xA1 && byte <= 0xDF && text.size() > 1) {
    const auto next = static_cast<unsigned char>(text[1]);
    if (next == 0xDE || next == 0xDF) length = 2;
  }
  return length;
}

bool NeedsEncoding(std::string_view word) {
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (byte < 0x20 && c != '\t') || byte == 0x7F) return true;
  }
  // Plain text that looks like an encoded word would be decoded by the reader.
  return word.find("=?") != std::string_view::npos;
}

size_t Base64Length(size_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace

HeaderFolder::HeaderFolder(std::string_view name, HeaderCharset charset)
    : out_(std::string(name) + ": "),
      column_(name.size() + 2),
      charset_(charset),
      max_plain_word_(kMaxLineBytes - kGlueReserve - column_) {}

std::string HeaderFolder::EncodedWord(std::string_view text) const {
  if (charset_ == HeaderCharset::kUtf8) return "=?UTF-8?B?" + ruvivaz::Base64Encode(text) + "?=";
  return "=?ISO-2022-JP?B?" + ruvivaz::Base64Encode(ruvivaz::SjisToJis(text)) + "?=";
}

size_t HeaderFolder::FittingPrefix(std::string_view text, size_t room, size_t extra) const {
  const size_t overhead = (charset_ == HeaderCharset::kUtf8 ? 12 : 18) + extra;
  size_t fitting = 0;
  for (size_t end = 0; end < text.size();) {
    end += CharLength(text.substr(end), charset_);
    // ISO-2022-JP adds escape sequences, so the word is measured as it will be.
    const size_t bytes =
        charset_ == HeaderCharset::kUtf8 ? end : ruvivaz::SjisToJis(text.substr(0, end)).size();
    if (overhead + Base64Length(bytes) > room) break;
    fitting = end;
  }
  return fitting;
}

void HeaderFolder::AddToken(std::string_view token) {
  if (token.empty()) return;
  if (!at_start_ && IsBlank(token[0]) && column_ + token.size() > kFoldColumn) {
    out_ += "\r\n";
    column_ = 0;
  }
  out_ += token;
  column_ += token.size();
  at_start_ = false;
}

void HeaderFolder::Break() {
  out_ += "\r\n";
  column_ = 0;
}

void HeaderFolder::AddEncoded(std::string_view text, bool blank, std::string_view before,
                              std::string_view after) {
  bool first = true;
  while (!text.empty()) {
    const std::string_view glued_before = first ? before : std::string_view();
    const bool separated = (first ? blank : true) && !at_start_;
    const size_t extra = glued_before.size() + after.size();
    const size_t used = column_ + (separated ? 1 : 0);
    size_t length = FittingPrefix(text, used < kFoldColumn ? kFoldColumn - used : 0, extra);
    bool fold = false;
    // A name that fits one word on the next line goes there whole: some readers (Python's
    // among them) keep the blank between two words of a display name.
    if (separated && length > 0 && length < text.size() && first &&
        FittingPrefix(text, kFoldColumn - 1, extra) == text.size()) {
      length = 0;
    }
    if (length == 0 && separated) {
      fold = true;
      length = FittingPrefix(text, kFoldColumn - 1, extra);
    }
    // Glued to a long piece with no blank to fold at: one character on this line anyway.
    if (length == 0) length = CharLength(text, charset_);
    if (fold) {
      out_ += "\r\n";
      column_ = 0;
    }
    std::string word =
        (separated ? " " : "") + std::string(glued_before) + EncodedWord(text.substr(0, length));
    text.remove_prefix(length);
    if (text.empty()) word += after;
    out_ += word;
    column_ += word.size();
    at_start_ = false;
    first = false;
  }
}

void HeaderFolder::AddText(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t word_start = at;
    while (word_start < text.size() && IsBlank(text[word_start])) ++word_start;
    size_t word_end = word_start;
    while (word_end < text.size() && !IsBlank(text[word_end])) ++word_end;
    const std::string_view word = text.substr(word_start, word_end - word_start);
    if (NeedsEncoding(word) || word_end - at > max_plain_word_) {
      // One blank stays plain as the separator; any further ones go into the words.
      const bool blank = word_start > at && !at_start_;
      AddEncoded(text.substr(blank ? at + 1 : at), blank);
      return;
    }
    AddToken(text.substr(at, word_end - at));
    at = word_end;
  }
}

void HeaderFolder::AddPhrase(std::string_view text, std::string_view after) {
  if (text.empty()) {
    AddToken(after);
    return;
  }
  const std::string blank = at_start_ ? "" : " ";
  bool ascii = true;
  bool special = false;
  bool long_word = false;
  size_t word = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || byte < 0x20 || byte == 0x7F) ascii = false;
    if (std::string_view("()<>[]:;@\\,.\"").find(c) != std::string_view::npos) special = true;
    word = IsBlank(c) ? 0 : word + 1;
    if (word + 1 > max_plain_word_) long_word = true;
  }
  if (ascii && text.find("=?") == std::string_view::npos) {
    if (!special && !long_word) {
      // Atoms, one blank between them, free to fold there.
      std::string piece;
      for (size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !IsBlank(text[at])) {
          piece += text[at];
        } else if (!piece.empty()) {
          const bool last = text.find_first_not_of(" \t", at) == std::string_view::npos;
          AddToken((at_start_ ? "" : " ") + piece + (last ? std::string(after) : ""));
          piece.clear();
        }
      }
      return;
    }
    std::string quoted = blank + "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
    quoted += after;
    if (quoted.size() <= max_plain_word_) {
      AddToken(quoted);
      return;
    }
  }
  AddEncoded(text, true, {}, after);
}

}  // namespace ruzirir
