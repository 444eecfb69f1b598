// CP932 <-> UTF-8 keeps the Windows mapping; other charsets reach CP932 with 〓 for what
// it cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "lib/ruvivaz/ruvivaz.h"

namespace {

TEST(Charset, WindowsMapping) {
  struct Case {
    const char* name;
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"wave dash", "\x81\x60", "\xEF\xBD\x9E"},   // ～ U+FF5E
      {"minus sign", "\x81\x7C", "\xEF\xBC\x8D"},  // － U+FF0D
      {"NEC row 13", "\x87\x40\x87\x8A", "①㈱"},  {"IBM extension", "\xFA\x5C\xFA\x40", "纊ⅰ"},
      {"half-width katakana", "\xB1\xDE", "ｱﾞ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ruvivaz::Cp932ToUtf8(c.cp932), c.utf8) << c.name;
    EXPECT_EQ(ruvivaz::Utf8ToCp932(c.utf8), c.cp932) << c.name;
  }
  // The JIS wave dash U+301C has a CP932 form too; the NEC-selected twin comes back as IBM.
  EXPECT_EQ(ruvivaz::Utf8ToCp932("\xE3\x80\x9C"), "\x81\x60");
  EXPECT_EQ(ruvivaz::Utf8ToCp932(ruvivaz::Cp932ToUtf8("\xED\x40")), "\xFA\x5C");
}

TEST(Charset, UnmappableAndBrokenInput) {
  EXPECT_EQ(ruvivaz::Utf8ToCp932("a\xC3\xA9z"), "a\x81\xACz");  // é -> 〓
  EXPECT_EQ(ruvivaz::Utf8ToCp932("a\xE3\x81z"), "a\x81\xACz");  // cut sequence
  EXPECT_EQ(ruvivaz::Cp932ToUtf8("a\xFF"
                                 "b"),
            "a\xEF\xBF\xBD"
            "b");  // U+FFFD
  std::string cp932;
  EXPECT_TRUE(ruvivaz::CharsetToCp932("ISO-8859-1", "\xD7", cp932));
  EXPECT_EQ(cp932, "\x81\x7E");  // ×
  EXPECT_FALSE(ruvivaz::CharsetToCp932("x-no-such-charset", "abc", cp932));
}

TEST(Charset, EachConversionStartsAfreshAfterBrokenInput) {
  // The converters are kept between calls: input cut inside a character must not leave
  // anything behind for the next text.
  const std::string broken_utf8[] = {"\xE3", "\xE3\x81", "a\xF0\x9F", "\xC3"};
  for (const std::string& text : broken_utf8) {
    EXPECT_EQ(ruvivaz::Utf8ToCp932(text).substr(text[0] == 'a' ? 1 : 0), "\x81\xAC") << text;
    EXPECT_EQ(ruvivaz::Utf8ToCp932("\x81\xE3\x81\x82z"), "\x81\xAC\x82\xA0z");  // stray, あ
  }
  const std::string broken_cp932[] = {"\x82", "a\x88", "\xFF"};
  for (const std::string& text : broken_cp932) {
    ruvivaz::Cp932ToUtf8(text);
    EXPECT_EQ(ruvivaz::Cp932ToUtf8("\x82\xA0z"), "\xE3\x81\x82z") << text;
  }
}

}  // namespace
