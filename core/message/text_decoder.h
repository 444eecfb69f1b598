// Turns stored mail lines into the text the body pane shows. The body display hands every
// body line of a text part to one decoder and tells it where each part begins, so decoders
// for transfer encodings and body charsets can be added by deriving from this class.
#pragma once

#include <string>
#include <string_view>

namespace message {

// What the header fields of a part (or of a single-part message) say about its text.
struct PartInfo {
  std::string content_type;       // the field value as stored, empty when absent
  std::string transfer_encoding;  // likewise
};

class TextDecoder {
 public:
  virtual ~TextDecoder() = default;

  // A new part begins; its lines follow.
  virtual void BeginPart(const PartInfo& part) { static_cast<void>(part); }
  // The text to show for one stored body line ("\r\n" ended); may be empty, or several
  // lines for a decoder that buffers.
  virtual std::string DecodeLine(std::string_view line);
};

// The conversion every shown line gets, header lines included: encoded words are decoded
// and, when that changed the line or the line carries JIS escape sequences, JIS is turned
// into Shift-JIS.
std::string DecodeShownLine(std::string_view line);

}  // namespace message
