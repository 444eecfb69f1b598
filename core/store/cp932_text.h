// Letter case and searching in CP932 text, taking double-byte characters whole: their
// trail bytes (which may look like ASCII letters) are never folded or matched alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Lowers ASCII letters in place; double-byte characters are left alone.
void LowerCp932(std::string& text);
// The same on a block of lines: each line starts on a character boundary.
void LowerCp932Lines(char* text, size_t size);
// Position of the first occurrence of `needle` in `text` that starts on a character
// boundary; npos when none.
size_t FindCp932(std::string_view text, std::string_view needle);
// Compares names as file names: ASCII letters without regard to case.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);
inline bool EqualNamesIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNamesIgnoringCase(a, b) == 0;
}

}  // namespace store
