/*
 * Tells whether two names are equal, walking the first by CP932 characters: a double-byte
 * character must match byte for byte, and a single byte matches after folding a-z to A-Z.
 */
#include "lib/platform/name_compare.h"

namespace platform {
namespace {

unsigned char FoldAscii(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

bool EqualNames(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // The length is judged from a alone; equal sizes guarantee that b has the second byte at the
    // same place.
    const std::size_t length = Cp932CharLength(a, i);
    if (length == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(static_cast<unsigned char>(a[i])) !=
               FoldAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace platform
