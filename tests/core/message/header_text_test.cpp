#include "core/message/header_text.h"

#include <gtest/gtest.h>

namespace message {
namespace {

TEST(HeaderTextTest, NormalizeSubjectDropsReplyAndForwardPrefixes) {
  struct Case {
    const char* text;
    const char* normalized;
  };
  const Case cases[] = {
      {"Re: Fw: RE^2: word", "word"},
      {"re : word", "word"},
      {"FW :\tword", "word"},
      {"  word", "word"},
      {"Reply: word", "Reply: word"},
      {"RE^2 word", "RE^2 word"},  // no colon anywhere: nothing to drop, and no endless loop
      {"Re:", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeSubject(c.text), c.normalized) << c.text;
}

TEST(HeaderTextTest, ExtractAddress) {
  struct Case {
    const char* text;
    const char* address;
  };
  const Case cases[] = {
      {"Taro Yamada <taro@example.jp>", "taro@example.jp"},
      {"taro@example.jp (Taro Yamada)", "taro@example.jp"},
      {" taro @ example.jp ", "taro@example.jp"},
      {"A <a@x>, B <b@y>", "a@x"},  // a list of bracketed addresses yields the first
      {"Broken <a@x", "a@x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractAddress(c.text), c.address) << c.text;
}

TEST(HeaderTextTest, CuttingAndFoldingKeepDoubleByteCharacters) {
  const std::string text =
      "ab\x82\xa0\x83\x5c";  // "ab", HIRAGANA A, and a character whose trail byte is '\'
  EXPECT_EQ(CutText(text, 3), "ab");
  EXPECT_EQ(CutText(text, 4), "ab\x82\xa0");
  EXPECT_EQ(CutText(text, 100), text);
  EXPECT_EQ(LowerText("AB\x82\x41"), "ab\x82\x41");  // the trail byte 'A' stays
  EXPECT_EQ(FindText("\x82\x41"
                     "A",
                     "A"),
            2u);
}

TEST(HeaderTextTest, QuotedValueStaysInsideItsLine) {
  EXPECT_EQ(QuotedValue("name=\"a.bin\"; x", 5), "a.bin");
  EXPECT_EQ(QuotedValue("name=\"a.bin\n", 5), "a.bin");  // no closing quote: to the line end
  EXPECT_EQ(QuotedValue("name=a.bin", 5), "");
  EXPECT_EQ(QuotedValue("name=", 50), "");
}

}  // namespace
}  // namespace message
