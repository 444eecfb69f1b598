// Header words: decoding never writes more than the input plus one byte, the result
// converts to Shift-JIS without growing, and encoding gives words of at most 75 characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/ruvivaz/ruvivaz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Header values beyond a few kilobytes find nothing new and only slow the sanitizer runs.
  if (size > 4096) return 0;
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const std::string jis = ruvivaz::DecodeHeaderWords(value);
  if (jis.size() > size + 1) std::abort();
  const std::string sjis = ruvivaz::JisToSjis(jis);
  if (sjis.size() > jis.size()) std::abort();

  const std::string plain_jis = ruvivaz::SjisToJis(sjis);
  const std::string encoded = ruvivaz::EncodeHeaderWords(plain_jis);
  if (encoded == plain_jis) return 0;
  // Plain words before the first one that needs encoding stay; the rest is encoded words,
  // one to a folded line.
  size_t first = 0;
  while (first < plain_jis.size() && static_cast<unsigned char>(plain_jis[first]) < 0x80 &&
         plain_jis[first] != '\x1B' && plain_jis[first] != '\x0E' && plain_jis[first] != '\x0F') {
    ++first;
  }
  const size_t blank = plain_jis.find_last_of(' ', first == 0 ? 0 : first - 1);
  size_t plain = blank == std::string::npos || blank >= first ? 0 : blank + 1;
  if (plain_jis.substr(0, plain).find("=?") != std::string::npos) plain = 0;  // looks encoded
  if (encoded.compare(0, plain, plain_jis, 0, plain) != 0) std::abort();
  for (size_t start = plain; start <= encoded.size();) {
    size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string_view word = std::string_view(encoded).substr(start, end - start);
    if (word.size() > 75 || !word.starts_with("=?ISO-2022-JP?B?") || !word.ends_with("?="))
      std::abort();
    start = end + 3;
  }
  return 0;
}
