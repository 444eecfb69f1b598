// Base64 decoding that can be fed in pieces, for files of any size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruvivaz::detail {

class Base64Decoder {
 public:
  // Appends the bytes decoded from `text` to `out`. Blanks and line breaks are skipped;
  // a padded quantum may be followed by more data (some encoders pad every line).
  // False on a character outside the alphabet or misplaced padding.
  bool Feed(std::string_view text, std::string& out);
  // Ends the input: a last quantum without padding is accepted, a lone sixth of one not.
  bool Finish(std::string& out);
  // True when `line` holds nothing but alphabet characters, padding and blanks.
  static bool IsDataLine(std::string_view line);

 private:
  uint32_t bits_ = 0;
  int count_ = 0;    // characters of the current quantum seen (data and padding)
  int padding_ = 0;  // '=' seen in the current quantum
  bool failed_ = false;
};

}  // namespace ruvivaz::detail
