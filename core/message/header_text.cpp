#include "core/message/header_text.h"

#include <algorithm>
#include <array>

#include "core/message/charset_text.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace message {
namespace {

char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <char (*Fold)(char)>
std::string FoldText(std::string_view text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(folded[i]))) {
      ++i;  // the trail byte may look like a letter
      continue;
    }
    folded[i] = Fold(folded[i]);
  }
  return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

std::string_view CutText(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  size_t end = 0;
  while (end < max_bytes) {
    const size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > max_bytes) break;
    end += width;
  }
  return text.substr(0, end);
}

std::string LowerText(std::string_view text) { return FoldText<LowerByte>(text); }
std::string UpperText(std::string_view text) { return FoldText<UpperByte>(text); }

size_t FindText(std::string_view text, std::string_view pattern, size_t from) {
  // Walk character by character from the start so a trail byte is never a match start.
  size_t i = 0;
  while (i + pattern.size() <= text.size()) {
    if (i >= from && text.compare(i, pattern.size(), pattern) == 0) return i;
    i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2u : 1u;
  }
  return std::string_view::npos;
}

namespace {

// A field name given with its ": " also matches the name and colon followed directly by
// the value ("Subject:text"), as senders write it; the value then starts after the colon.
size_t ColonOnlyLength(std::string_view name) { return name.ends_with(": ") ? name.size() - 1 : 0; }

std::string_view ValueAfterColon(std::string_view line, size_t colon_end) {
  std::string_view value = line.substr(colon_end);
  while (!value.empty() && value[0] == '\t') value.remove_prefix(1);
  return value;
}

}  // namespace

std::optional<std::string_view> FieldValue(std::string_view line, std::string_view name) {
  if (line.substr(0, name.size()) == name) return line.substr(name.size());
  const size_t colon_end = ColonOnlyLength(name);
  if (colon_end == 0 || line.substr(0, colon_end) != name.substr(0, colon_end)) return std::nullopt;
  return ValueAfterColon(line, colon_end);
}

std::optional<std::string_view> FieldValueAnyCase(std::string_view line,
                                                  std::string_view lower_name) {
  // The name is ASCII, so a lead byte of the line can never match it: folding byte by byte
  // over the name's length is as good as a double-byte aware fold.
  const auto matches = [&](size_t length) {
    if (line.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
      if (LowerByte(line[i]) != lower_name[i]) return false;
    }
    return true;
  };
  if (matches(lower_name.size())) return line.substr(lower_name.size());
  const size_t colon_end = ColonOnlyLength(lower_name);
  if (colon_end == 0 || !matches(colon_end)) return std::nullopt;
  return ValueAfterColon(line, colon_end);
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

std::string DecodeHeaderValue(std::string_view value) {
  const bool eight_bit = std::any_of(value.begin(), value.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  // Without an encoded word or a JIS shift (ESC, SO, SI) there is nothing to convert; most values
  // are like that, and the mail list decodes two of them per mail.
  if (!eight_bit && value.find("=?") == std::string_view::npos &&
      value.find_first_of("\x1b\x0e\x0f") == std::string_view::npos) {
    return std::string(value);
  }
  // Raw 8-bit text is what the sender's system used: UTF-8 and EUC-JP become Shift-JIS.
  if (eight_bit) return ruvivaz::DecodeHeaderToSjis(RawTextToCp932(value));
  return ruvivaz::DecodeHeaderToSjis(value);
}

std::string ExtractAddress(std::string_view text) {
  const size_t open = text.find('<');
  if (open != std::string_view::npos) {
    const std::string_view rest = text.substr(open + 1);
    return std::string(rest.substr(0, rest.find('>')));
  }
  const std::string_view before = text.substr(0, text.find('('));
  std::string address;
  address.reserve(before.size());
  for (char c : before) {
    if (!IsBlank(c)) address.push_back(c);
  }
  return address;
}

std::string_view NormalizeSubject(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kPrefixes = {
      "RE :", "RE:", "FW:", "FW :", "RE^"};
  for (;;) {
    const std::string head = UpperText(text.substr(0, 4));
    bool matched = false;
    for (std::string_view prefix : kPrefixes) {
      if (std::string_view(head).substr(0, prefix.size()) == prefix) matched = true;
    }
    const size_t colon = matched ? text.find(':') : std::string_view::npos;
    // An "RE^" without any colon would otherwise be matched again and again.
    if (colon == std::string_view::npos) return SkipBlanks(text);
    text = SkipBlanks(text.substr(colon + 1));
  }
}

std::string_view QuotedValue(std::string_view line, size_t from) {
  if (from > line.size()) return {};
  const size_t open = line.find('"', from);
  if (open == std::string_view::npos) return {};
  const std::string_view rest = WithoutLineEnd(line.substr(open + 1));
  return rest.substr(0, rest.find('"'));
}

}  // namespace message
