// Converting a text of any length piece by piece between the kanji codes: a character or
// escape sequence cut between two pieces is held back until the next one.
#pragma once

#include <string>
#include <string_view>

#include "lib/ruvivaz/kanji_codes.h"

namespace ruvivaz {

enum class KanjiCode { kJis, kSjis, kEuc, kUtf8 };

class StreamConverter {
 public:
  StreamConverter(KanjiCode from, KanjiCode to);

  // Appends to `out` what `piece` (after the pieces before it) converts to.
  void Convert(std::string_view piece, std::string& out);
  // Ends the text: converts what was held back and returns JIS to ASCII.
  void Finish(std::string& out);

 private:
  void Run(std::string_view piece, std::string& out, bool final);
  size_t ToSjis(std::string_view in, std::string& sjis, bool final);
  size_t FromSjis(std::string_view sjis, std::string& out, bool final);

  KanjiCode from_;
  KanjiCode to_;
  std::string input_held_;  // input not yet converted to Shift-JIS
  std::string sjis_held_;   // Shift-JIS not yet converted to the output code
  std::string sjis_;        // scratch
  detail::JisDecodeState jis_in_;
  detail::JisEncodeState jis_out_;
  bool at_start_ = true;  // a UTF-8 byte order mark is dropped there
};

}  // namespace ruvivaz
