// JIS -> Shift-JIS: never longer than the input, and the same whether converted whole or
// in two pieces cut anywhere.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruvivaz/stream_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;  // longer inputs find nothing new, only slow sanitizer runs
  const std::string_view jis(reinterpret_cast<const char*>(data), size);
  const std::string sjis = ruvivaz::JisToSjis(jis);
  if (sjis.size() > size) std::abort();

  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  ruvivaz::StreamConverter converter(ruvivaz::KanjiCode::kJis, ruvivaz::KanjiCode::kSjis);
  std::string pieces;
  converter.Convert(jis.substr(0, cut), pieces);
  converter.Convert(jis.substr(cut), pieces);
  converter.Finish(pieces);
  if (pieces != sjis) std::abort();

  // The other directions must at least hold together on whatever bytes they get.
  ruvivaz::EucToSjis(ruvivaz::SjisToEuc(jis));
  ruvivaz::JisToSjis(ruvivaz::SjisToJis(jis));
  return 0;
}
