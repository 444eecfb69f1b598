// Where one attachment of the shown mail lies, in the text form the folder keeps for the
// attachment commands: "[Start=%08lx, Pos=%08lx, Name="%s", Type=%d]", one after another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace message {

inline constexpr int kAnnotationBase64 = 1;
inline constexpr int kAnnotationUuencode = 2;
// Quoted-printable, 7bit, 8bit or binary data: decoded by the MIME reader (ModernMail).
inline constexpr int kAnnotationOther = 3;

struct AttachmentAnnotation {
  int64_t start = 0;  // just after the part's delimiter line
  int64_t pos = 0;    // the part's first line of encoded data
  std::string name;   // decoded file name, may be empty
  int type = 0;       // kAnnotationBase64, kAnnotationUuencode or kAnnotationOther

  std::string Format() const;

  // Reads annotations written by Format, joined. Names may hold any bytes but a double
  // quote: brackets and commas, and the trail bytes 0x5B and 0x5D of double-byte
  // characters such as "ー", do not end an annotation. Reading stops at the first text
  // that is not an annotation.
  static std::vector<AttachmentAnnotation> ParseAll(std::string_view text);
};

}  // namespace message
