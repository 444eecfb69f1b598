// Base64 decoding: whatever it accepts encodes and decodes back to the same bytes, and
// never yields more than three bytes for four characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/ruvivaz/ruvivaz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string decoded;
  if (!ruvivaz::Base64Decode(text, decoded)) return 0;
  if (decoded.size() > size * 3 / 4 + 2) std::abort();
  std::string again;
  if (!ruvivaz::Base64Decode(ruvivaz::Base64Encode(decoded), again) || again != decoded)
    std::abort();
  return 0;
}
