// The GUI's edge between CP932 bytes and Qt strings.
#include "gui/app/cp932_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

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

}  // namespace
}  // namespace mirl::testing
