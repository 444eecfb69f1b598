// The GUI's edge between CP932 bytes and Qt strings.
#include "gui/app/cp932_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <tuple>
#include <vector>

namespace mirl::testing {
namespace {

TEST(Cp932TextTest, ConvertsWithTheWindowsMapping) {
  const struct {
    const char* utf8;
    std::string cp932;
  } cases[] = {
      {"受信ﾄﾚｲ", "\x8e\xf3\x90\x4d\xc4\xda\xb2"},  // half-width katakana stay single bytes
      {"～", "\x81\x60"},                           // wave dash as Windows maps it
      {"①髙", "\x87\x40\xfb\xfc"},                  // NEC and IBM extensions
      {"表示", "\x95\x5c\x8e\xa6"},                 // trail byte 0x5C is not a backslash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCp932(QString::fromUtf8(c.utf8)), c.cp932);
    EXPECT_EQ(FromCp932(c.cp932), QString::fromUtf8(c.utf8));
  }
  // What CP932 cannot hold becomes the geta mark rather than vanishing.
  EXPECT_EQ(ToCp932(QString::fromUtf8("a😀b")),
            "a\x81\xac"
            "b");
}

TEST(Cp932TextTest, FindsTheCharactersCp932CannotHoldWithLineAndColumn) {
  const struct {
    const char* utf8;
    std::vector<std::tuple<const char*, int, int>> found;  // character, line, column
  } cases[] = {
      // The geta mark, the Windows wave dash, half-width katakana and NEC/IBM extensions fit.
      {"〓～ｶﾀｶﾅ①髙\n表示", {}},
      {"Café", {{"é", 1, 4}}},
      // A character outside the BMP counts as one column; lines restart the count.
      {"😀x\nと𠮷野家\n€", {{"😀", 1, 1}, {"𠮷", 2, 2}, {"€", 3, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::vector<CharOutsideCp932> found = FindCharsOutsideCp932(QString::fromUtf8(c.utf8));
    ASSERT_EQ(found.size(), c.found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].character, QString::fromUtf8(std::get<0>(c.found[i])));
      EXPECT_EQ(found[i].line, std::get<1>(c.found[i]));
      EXPECT_EQ(found[i].column, std::get<2>(c.found[i]));
    }
  }
}

}  // namespace
}  // namespace mirl::testing
