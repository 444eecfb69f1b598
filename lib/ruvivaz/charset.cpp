// Conversions that go through Unicode: glibc iconv, wrapped in one place. Its "CP932"
// table is the Windows one (wave dash 0x8160 <-> U+FF5E, NEC and IBM extensions).
#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace {

constexpr std::string_view kGetaCp932 = "\x81\xAC";            // 〓
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; an input byte sequence that cannot be converted is replaced by
  // `replacement` and skipped one byte at a time (or the whole character, for UTF-8).
  std::string Run(std::string_view in, std::string_view replacement, bool utf8_input) {
    // iconv writes straight into the result: with a small output buffer glibc has to redo
    // part of its work on every refill, which made long texts three times slower.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // a kept converter starts afresh
    std::string out(in.size() * 3 / 2 + 16, '\0');
    size_t used = 0;
    char* source = const_cast<char*>(in.data());
    size_t source_left = in.size();
    auto grow = [&] { out.resize(out.size() * 2); };
    for (;;) {
      char* target = out.data() + used;
      size_t target_left = out.size() - used;
      const bool flushing = source_left == 0;  // all read: flush any shift state
      const size_t result = flushing ? iconv(handle_, nullptr, nullptr, &target, &target_left)
                                     : iconv(handle_, &source, &source_left, &target, &target_left);
      used = static_cast<size_t>(target - out.data());
      if (result != static_cast<size_t>(-1)) {
        if (flushing) break;
        continue;
      }
      if (errno == E2BIG) {
        grow();
        continue;
      }
      if (flushing) break;
      // EILSEQ or EINVAL: skip the offending character.
      size_t skip = 1;
      if (utf8_input) {
        const auto lead = static_cast<unsigned char>(*source);
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (skip > source_left) skip = source_left;
        for (size_t i = 1; i < skip; ++i) {
          if ((static_cast<unsigned char>(source[i]) & 0xC0) != 0x80) {
            skip = i;
            break;
          }
        }
      } else if (source_left >= 2 && IsCp932Lead(static_cast<unsigned char>(*source))) {
        skip = 2;
      }
      while (out.size() - used < replacement.size()) grow();
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      source += skip;
      source_left -= skip;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  static bool IsCp932Lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  }

  iconv_t handle_;
};

// Opening a converter costs more than converting a header value with it, and these two
// run for every UTF-8 word and every text shown: each thread keeps one of each.
Converter& Cp932ToUtf8Converter() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& Utf8ToCp932Converter() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  Converter& converter = Cp932ToUtf8Converter();
  if (!converter.valid()) return std::string(cp932);
  return converter.Run(cp932, kReplacementUtf8, false);
}

std::string Utf8ToCp932(std::string_view utf8) {
  Converter& converter = Utf8ToCp932Converter();
  if (!converter.valid()) return std::string(utf8);
  return converter.Run(utf8, kGetaCp932, true);
}

bool CharsetToUtf8(std::string_view charset, std::string_view text, std::string& utf8) {
  const std::string name(charset);
  Converter to_utf8("UTF-8", name.c_str());
  if (!to_utf8.valid()) return false;
  const bool utf8_input = name == "UTF-8" || name == "utf-8";
  utf8 = to_utf8.Run(text, kReplacementUtf8, utf8_input);
  return true;
}

bool CharsetToCp932(std::string_view charset, std::string_view text, std::string& cp932) {
  const std::string name(charset);
  Converter to_utf8("UTF-8", name.c_str());
  if (!to_utf8.valid()) return false;
  cp932 = Utf8ToCp932(to_utf8.Run(text, kReplacementUtf8, false));
  return true;
}

}  // namespace ruvivaz
