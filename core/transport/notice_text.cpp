/*
 * Replaces the first "%s" and "%d" of a CP932 format, then shortens the result so it fits the
 * notice buffer without splitting a double-byte character.
 */
#include "core/transport/notice_text.h"

#include "core/store/cp932_text.h"

namespace mirl {

std::string FormatNotice(std::string_view format, std::string_view name, int number) {
  std::string text;
  bool name_done = false;
  bool number_done = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(format[i]);
    // A lead byte and its trail byte are copied as a pair, so a trail byte equal to '%' never
    // starts a placeholder.
    if (store::IsLeadByte(byte) && i + 1 < format.size()) {
      text += format.substr(i, 2);
      ++i;
    } else if (format.substr(i, 2) == "%s" && !name_done) {
      text += name;
      name_done = true;
      ++i;
    } else if (format.substr(i, 2) == "%d" && !number_done) {
      text += std::to_string(number);
      number_done = true;
      ++i;
    } else {
      text += format[i];
    }
  }
  // Cut on a character boundary: walk the characters from the start.
  const std::size_t limit = kNoticeBufferBytes - 1;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = store::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    // The limit is 127. A two-byte character starting at 126 would end at 128, so the text stops
    // at 126.
    if (end + width > limit) break;
    end += width;
  }
  text.resize(end);
  return text;
}

}  // namespace mirl
