// Names in settings files (registry keys and values, INI sections and keys) compare with
// ASCII letters folded and CP932 double-byte characters taken whole, so a trail byte such
// as 'a' (0x61) or '\' (0x5C) is never mistaken for a letter or a separator.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Length of the character that starts at text[i]: 2 for a lead byte followed by another
// byte, else 1.
inline std::size_t Cp932CharLength(std::string_view text, std::size_t i) {
  return IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

bool EqualNames(std::string_view a, std::string_view b);

}  // namespace platform
