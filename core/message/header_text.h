// Text helpers of the message model: header field matching, addresses, subjects and
// double-byte aware cutting and case folding of CP932 text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace message {

// First byte of a CP932 double-byte character.
constexpr bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The longest prefix of text of at most max_bytes bytes that does not end inside a
// double-byte character.
std::string_view CutText(std::string_view text, size_t max_bytes);

// ASCII letters lowered (or raised), double-byte characters left as they are; the length
// never changes, so offsets found in the folded text hold in the original.
std::string LowerText(std::string_view text);
std::string UpperText(std::string_view text);

// Substring search that never matches from the trail byte of a double-byte character.
size_t FindText(std::string_view text, std::string_view pattern, size_t from = 0);

// The value of a header field when line begins with the field name (exact comparison).
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view name);

// The same with the line's letters lowered first; lower_name must be in lower case.
std::optional<std::string_view> FieldValueAnyCase(std::string_view line,
                                                  std::string_view lower_name);

// The header line without its final "\n".
std::string_view WithoutLineEnd(std::string_view line);

// Encoded words decoded, then JIS to Shift-JIS: how From, Subject and names are shown.
std::string DecodeHeaderValue(std::string_view value);

// The bare address of a header value: the text inside the first "<...>", or else the text
// before a "(" comment with blanks and tabs removed.
std::string ExtractAddress(std::string_view text);

// The subject without its reply and forward prefixes ("Re:", "FW :", "RE^2:", ...).
// The result is always a suffix of text.
std::string_view NormalizeSubject(std::string_view text);

// The text between the next two double quotes of line at or after `from`: empty when
// there is no opening quote; up to the end of the line when the closing one is missing.
std::string_view QuotedValue(std::string_view line, size_t from);

}  // namespace message
