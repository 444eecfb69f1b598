/*
 * Packs and unpacks a SortRecord's fields in place. The message number is stored as four
 * little-endian bytes. Each text field is cut to fit and zero-filled, so every field keeps a
 * terminator.
 */
#include "core/message/sort_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/message/header_text.h"

namespace message {

uint32_t SortRecord::MessageNumber() const {
  // Byte 0 is least significant: bytes 39 30 00 00 (hex) give 0x3039, which is 12345.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void SortRecord::SetMessageNumber(uint32_t number) {
  for (size_t i = 0; i < 4; ++i)
    bytes[kNumberOffset + i] = static_cast<unsigned char>(number >> (8 * i));
}

std::string_view SortRecord::Text(size_t offset, size_t size) const {
  const char* field = reinterpret_cast<const char*>(bytes + offset);
  // strnlen stops at the field's end, so a field whose bytes hold no zero still reads as at most
  // size bytes.
  return std::string_view(field, strnlen(field, size));
}

void SortRecord::SetText(size_t offset, size_t size, std::string_view text) {
  // Asking for at most size - 1 bytes leaves room for at least one zero: SetSeconds("59") copies
  // two bytes and zeroes the third.
  const std::string_view cut = CutText(text, size - 1);
  std::memcpy(bytes + offset, cut.data(), cut.size());
  std::memset(bytes + offset + cut.size(), 0, size - cut.size());
}

void SortRecord::SetSubject(std::string_view mark, std::string_view subject) {
  // With an ASCII mark of four bytes, the subject may take 112 - 1 - 4 = 107 bytes; any other mark
  // is joined to the subject and cut again as a whole by SetText.
  if (mark.size() < kSubjectSize &&
      std::none_of(mark.begin(), mark.end(), [](char c) { return c & 0x80; })) {
    // An ASCII mark cannot change where the subject may be cut: write both in place.
    const std::string_view cut = CutText(subject, kSubjectSize - 1 - mark.size());
    unsigned char* field = bytes + kSubjectOffset;
    if (!mark.empty()) std::memcpy(field, mark.data(), mark.size());
    if (!cut.empty()) std::memcpy(field + mark.size(), cut.data(), cut.size());
    std::memset(field + mark.size() + cut.size(), 0, kSubjectSize - mark.size() - cut.size());
    return;
  }
  std::string text(mark);
  text.append(CutText(subject, kSubjectSize - 1 - mark.size()));
  SetText(kSubjectOffset, kSubjectSize, text);
}

}  // namespace message
