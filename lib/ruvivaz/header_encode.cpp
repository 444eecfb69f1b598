// JIS text -> =?ISO-2022-JP?B?...?= words for outgoing headers.
#include <algorithm>
#include <string>
#include <string_view>

#include "lib/ruvivaz/kanji_codes.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace {

constexpr std::string_view kWordStart = "=?ISO-2022-JP?B?";
constexpr std::string_view kWordEnd = "?=";
constexpr std::string_view kFold = "\r\n ";
// 42 bytes make 56 Base64 characters: 16 + 56 + 2 = 74, within the 75 allowed.
constexpr size_t kMaxWordBytes = 42;

bool NeedsEncoding(unsigned char c) { return c >= 0x80 || c == 0x1B || c == 0x0E || c == 0x0F; }

// Bytes that put a new word into the mode `state` describes.
std::string Opening(const detail::JisDecodeState& state) {
  std::string opening;
  switch (state.mode) {
    case detail::JisMode::kAscii:
      break;
    case detail::JisMode::kKana:
      opening = "\x1B(I";
      break;
    case detail::JisMode::kKanji:
    case detail::JisMode::kOtherDoubleByte:
      opening = "\x1B$B";
      break;
  }
  if (state.shifted_out) opening.push_back('\x0E');
  return opening;
}

}  // namespace

std::string EncodeHeaderWords(std::string_view jis) {
  const auto first = std::find_if(
      jis.begin(), jis.end(), [](char c) { return NeedsEncoding(static_cast<unsigned char>(c)); });
  if (first == jis.end()) return std::string(jis);

  // Leading plain words stay readable; encoding starts at the word holding the first
  // character that needs it.
  const size_t first_at = static_cast<size_t>(first - jis.begin());
  const size_t blank = jis.substr(0, first_at).find_last_of(' ');
  size_t plain = blank == std::string_view::npos ? 0 : blank + 1;
  // Plain text that looks like an encoded word would be decoded by the reader: encode it.
  if (jis.substr(0, plain).find("=?") != std::string_view::npos) plain = 0;

  std::string out(jis.substr(0, plain));
  detail::JisDecodeState state;
  std::string word = Opening(state);
  bool word_has_text = false;
  auto emit = [&] {
    word.append(detail::JisClosing(state));
    if (out.size() > plain) out.append(kFold);
    out.append(kWordStart);
    out.append(Base64Encode(word));
    out.append(kWordEnd);
  };
  for (size_t at = plain; at < jis.size();) {
    detail::JisDecodeState after = state;
    const size_t length = detail::NextJisUnit(jis.substr(at), after);
    if (word_has_text && word.size() + length + detail::JisClosing(after).size() > kMaxWordBytes) {
      emit();
      word = Opening(state);
      word_has_text = false;
    }
    word.append(jis.substr(at, length));
    word_has_text = true;
    state = after;
    at += length;
  }
  if (word_has_text) emit();
  return out;
}

}  // namespace ruvivaz
