#include "core/store/cp932_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932TextTest, LoweringLeavesDoubleByteCharactersAndNonLettersAlone) {
  struct Case {
    std::string text;
    std::string lowered;
  };
  const Case cases[] = {
      // Long enough for the eight-byte path, with the neighbours of 'A' and 'Z'.
      {"@AZ[`az{ HELLO World 0123456789 MIXED", "@az[`az{ hello world 0123456789 mixed"},
      // "ア" (0x83 0x41) and "Ａ" (0x82 0x60) keep their trail bytes.
      {"ABCDEFGH\x83\x41XYZ\x82\x60Q", "abcdefgh\x83\x41xyz\x82\x60q"},
      // Half-width kana are single bytes and no letters.
      {"\xB1\xB2QRSTUVWX", "\xB1\xB2qrstuvwx"},
  };
  for (const Case& c : cases) {
    std::string one = c.text;
    store::LowerCp932(one);
    EXPECT_EQ(one, c.lowered);
    std::string block = c.text + "\nLINE\x83\n" + c.text;
    store::LowerCp932Lines(block.data(), block.size());
    // A lead byte at a line end does not swallow the line end.
    EXPECT_EQ(block, c.lowered + "\nline\x83\n" + c.lowered);
  }
}

TEST(Cp932TextTest, FindOnlyAtCharacterBoundariesAndNamesIgnoringCase) {
  EXPECT_EQ(store::FindCp932("\x83\x41"
                             "A",
                             "A"),
            2u);
  EXPECT_EQ(store::FindCp932("\x83\x41", "A"), std::string_view::npos);
  EXPECT_EQ(store::FindCp932("x\x83\x41", "\x83\x41"), 1u);
  EXPECT_TRUE(store::EqualNamesIgnoringCase("Work", "wORK"));
  // Trail bytes 0x61 and 0x41 are different characters, not letters in other case.
  EXPECT_FALSE(store::EqualNamesIgnoringCase("\x83\x61", "\x83\x41"));
  EXPECT_LT(store::CompareNamesIgnoringCase("abc", "ABD"), 0);
}

}  // namespace
