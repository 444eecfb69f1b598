#include "core/message/attachment_annotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace message {
namespace {

TEST(AttachmentAnnotationTest, FormatAndReadBack) {
  EXPECT_EQ((AttachmentAnnotation{0x1a2, 0x3c4, "a.bin", 1}).Format(),
            "[Start=000001a2, Pos=000003c4, Name=\"a.bin\", Type=1]");

  // Names with brackets, commas and double-byte characters whose trail byte is a bracket
  // ("データ" holds 0x81 0x5B) must not end an annotation early.
  const std::vector<AttachmentAnnotation> written = {
      {0x10, 0x40, "", 1},
      {0x100, 0x180, "report[1], final].pdf", 2},
      {0x200, 0x280, "\x83\x66\x81\x5b\x83\x5e.xls", 1},
      {0x123456789, 0x12345678a, "big", 1},
  };
  std::string joined;
  for (const AttachmentAnnotation& annotation : written) joined += annotation.Format();
  const std::vector<AttachmentAnnotation> read = AttachmentAnnotation::ParseAll(joined);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].start, written[i].start) << i;
    EXPECT_EQ(read[i].pos, written[i].pos) << i;
    EXPECT_EQ(read[i].name, written[i].name) << i;
    EXPECT_EQ(read[i].type, written[i].type) << i;
  }
  // Reading stops at the first text that is no annotation.
  EXPECT_EQ(AttachmentAnnotation::ParseAll(written[0].Format() + "[Start=zz").size(), 1u);
  EXPECT_TRUE(AttachmentAnnotation::ParseAll("[Start=00000010, Pos=00000040, Name=\"x").empty());
}

}  // namespace
}  // namespace message
