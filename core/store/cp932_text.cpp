#include "core/store/cp932_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace store {
namespace {

unsigned char LowerAscii(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

void LowerCp932(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(byte)) {
      ++i;  // the trail byte stays as it is
    } else {
      text[i] = static_cast<char>(LowerAscii(byte));
    }
  }
}

void LowerCp932Lines(char* text, size_t size) {
  static const auto kLower = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      table[static_cast<size_t>(byte)] = LowerAscii(static_cast<unsigned char>(byte));
    }
    return table;
  }();
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  for (size_t i = 0; i < size; ++i) {
    // Eight single-byte characters at a time while no byte has its high bit (no double-byte
    // character, no half-width kana): set 0x20 in every byte from 'A' to 'Z'.
    while (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, text + i, 8);
      if ((word & kHighBits) != 0) break;
      const uint64_t at_least_a = word + kOnes * (0x80 - 'A');
      const uint64_t above_z = word + kOnes * (0x7F - 'Z');
      word |= ((at_least_a & ~above_z) & kHighBits) >> 2;
      std::memcpy(text + i, &word, 8);
      i += 8;
    }
    if (i >= size) break;
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      text[i] = static_cast<char>(kLower[byte]);
    } else if (IsLeadByte(byte) && i + 1 < size && text[i + 1] != '\n') {
      ++i;  // the trail byte stays as it is
    }
  }
}

size_t FindCp932(std::string_view text, std::string_view needle) {
  size_t boundary = 0;  // a known character boundary at or before the candidate
  for (size_t from = 0;;) {
    const size_t found = text.find(needle, from);
    if (found == std::string_view::npos) return found;
    while (boundary < found) {
      boundary += IsLeadByte(static_cast<unsigned char>(text[boundary])) ? 2u : 1u;
    }
    if (boundary == found) return found;
    from = found + 1;
  }
}

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  bool in_double_byte = false;
  for (size_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (!in_double_byte) {
      x = LowerAscii(x);
      y = LowerAscii(y);
    }
    if (x != y) return x < y ? -1 : 1;
    // Equal so far, so both sides share the same character boundaries.
    in_double_byte = !in_double_byte && IsLeadByte(x);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace store
