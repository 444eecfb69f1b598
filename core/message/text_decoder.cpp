#include "core/message/text_decoder.h"

#include "lib/ruvivaz/ruvivaz.h"

namespace message {

std::string TextDecoder::DecodeLine(std::string_view line) { return DecodeShownLine(line); }

std::string DecodeShownLine(std::string_view line) {
  std::string scratch = ruvivaz::DecodeHeaderWords(line);
  // A JIS body line has no encoded words but must still reach the pane as Shift-JIS.
  if (scratch != line || scratch.find('\x1b') != std::string::npos)
    return ruvivaz::JisToSjis(scratch);
  return scratch;
}

}  // namespace message
