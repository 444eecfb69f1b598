// Base64 and uuencoded files: round trips of random files against Python's base64 and
// binascii, tolerance of what mail does to the lines, and failure on damaged input.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "lib/ruvivaz/ruvivaz.h"
#include "oracle.h"

namespace {

using ruvivaz_test::ReadFile;
using ruvivaz_test::RunPython;
using ruvivaz_test::ScratchDir;
using ruvivaz_test::WriteFile;

// A fixed seed gives the same bytes on every run, so a failure at a given size can be reproduced.
// Each byte is the low 8 bits of one 32-bit draw.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  return data;
}

// Sizes 0 to 3 cover each remainder mod 3, and so each Base64 padding case. 57 bytes fill exactly
// one 76-character Base64 line (57 * 4 / 3 = 76), so 56, 57 and 58 fall just short of, on and just
// past a line end. The last size is large and not a multiple of 3.
const size_t kSizes[] = {0, 1, 2, 3, 56, 57, 58, 1000, 65536 * 3 + 7};

TEST(Base64File, RoundTripsAgainstPython) {
  if (!ruvivaz_test::HaveCommand("python3")) GTEST_SKIP() << "python3 is needed";
  ScratchDir dir;
  for (const size_t size : kSizes) {
    const std::string data = RandomBytes(size, static_cast<unsigned>(size));
    WriteFile(dir / "data", data);
    ASSERT_TRUE(ruvivaz::Base64EncodeFile((dir / "data").string(), (dir / "b64").string())) << size;
    const std::string text = ReadFile(dir / "b64");
    // Python's MIME encoder writes the same 76-character lines; we end them in CR LF.
    const std::string python = RunPython(R"(
import sys, base64
sys.stdout.buffer.write(base64.encodebytes(sys.stdin.buffer.read()).replace(b'\n', b'\r\n'))
)",
                                         data);
    // Comparing with == keeps a mismatch from printing the whole encoded text.
    EXPECT_TRUE(text == python) << size;
    ASSERT_TRUE(ruvivaz::Base64DecodeFile((dir / "b64").string(), (dir / "back").string())) << size;
    EXPECT_TRUE(ReadFile(dir / "back") == data) << size;
  }
}

TEST(Base64File, ToleratesWhatMailDoesToLines) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string text;
    std::string data;
  };
  const Case cases[] = {
      {"LF line ends and blanks", "aGVs\nbG8g d29y\tbGQ=\n\n", "hello world"},
      {"missing padding", "aGVsbG8", "hello"},
      {"every line padded", "aGk=\r\naGk=\r\n", "hihi"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "in", c.text);
    ASSERT_TRUE(ruvivaz::Base64DecodeFile((dir / "in").string(), (dir / "out").string())) << c.name;
    EXPECT_EQ(ReadFile(dir / "out"), c.data) << c.name;
    // Each case is also decoded in memory, so the string decoder must read the text the same way
    // the file decoder does.
    std::string data;
    EXPECT_TRUE(ruvivaz::Base64Decode(c.text, data)) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
}

// Text after the data (a footer, a signature, a boundary) ends it and is ignored.
TEST(Base64File, TextAfterTheDataIsIgnored) {
  ScratchDir dir;
  const std::string cases[] = {
      "aGVs\r\nbG8=\r\n\r\n-- \r\nTaro Yamada\r\n",
      "\r\naGVs\nbG8=\n--boundary--\n",
      "aGVs\nbG8\n\nbG8=\n",
  };
  // Only the first block counts. In the third case the decoder stops at the blank line after
  // "aGVs\nbG8" ("hello"), so the later "bG8=" ("lo") is not appended.
  for (const std::string& text : cases) {
    WriteFile(dir / "in", text);
    ASSERT_TRUE(ruvivaz::Base64DecodeFile((dir / "in").string(), (dir / "out").string())) << text;
    EXPECT_EQ(ReadFile(dir / "out"), "hello") << text;
  }
}

TEST(Base64File, DamagedInputFailsAndLeavesTheDestinationAlone) {
  ScratchDir dir;
  // The inputs fail for different reasons: "*" is outside the alphabet; a boundary line holds no
  // data; 9 characters leave one spare character (9 mod 4 = 1), too few for a byte; "a===" has too
  // much padding; "aGk=x" has data after padding on the same line.
  for (const std::string text : {"aGVsbG8*", "--boundary--\r\n", "aGVsbG8gd", "a===", "aGk=x"}) {
    WriteFile(dir / "in", text);
    // The destination is filled first, so the check below shows that a failed decode neither
    // truncates nor replaces it.
    WriteFile(dir / "out", "previous");
    EXPECT_FALSE(ruvivaz::Base64DecodeFile((dir / "in").string(), (dir / "out").string())) << text;
    EXPECT_EQ(ReadFile(dir / "out"), "previous") << text;
    std::string data;
    EXPECT_FALSE(ruvivaz::Base64Decode(text, data)) << text;
  }
  EXPECT_FALSE(ruvivaz::Base64DecodeFile((dir / "missing").string(), (dir / "out").string()));
  EXPECT_FALSE(ruvivaz::Base64EncodeFile((dir / "missing").string(), (dir / "out").string()));
  EXPECT_FALSE(ruvivaz::Base64EncodeFile((dir / "in").string(), (dir / "no-dir" / "out").string()));
  // Nothing but the files written above is left in the directory (no temporary files).
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++files;
  // Only "in" and "out" should remain, so none of the failed calls above, including the write into
  // the missing no-dir, left a temporary file in the directory.
  EXPECT_EQ(files, 2u);
}

TEST(Uudecode, RoundTripsAgainstPython) {
  if (!ruvivaz_test::HaveCommand("python3")) GTEST_SKIP() << "python3 is needed";
  ScratchDir dir;
  for (const size_t size : kSizes) {
    const std::string data = RandomBytes(size, static_cast<unsigned>(size) + 1);
    // The Python script puts text before the data and a begin line whose name points outside the
    // directory. It writes at most 45 bytes per line and uses backtick=True, so zero is written as
    // "`". A lone "`" line then ends the data before "end".
    const std::string encoded = RunPython(R"(
import sys, binascii
data = sys.stdin.buffer.read()
out = b'Some text before the data\nbegin 644 ../../etc/passwd\n'
for i in range(0, len(data), 45):
    out += binascii.b2a_uu(data[i:i + 45], backtick=True)
out += b'`\nend\n'
sys.stdout.buffer.write(out)
)",
                                          data);
    WriteFile(dir / "uu", encoded);
    ASSERT_TRUE(ruvivaz::UudecodeFile((dir / "uu").string(), (dir / "out").string())) << size;
    EXPECT_TRUE(ReadFile(dir / "out") == data) << size;
  }
  // The begin line's name was not used as a path.
  EXPECT_FALSE(std::filesystem::exists(dir / "../../etc/passwd.uu"));
}

TEST(Uudecode, AcceptsStrippedBlanksAndFailsOnDamage) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::string data;
  };
  // The first character of a line gives its byte count: "#" is 0x23, minus 0x20 gives 3 bytes,
  // "abc", from the four characters "86)C". Likewise "%" gives 5 bytes from eight characters.
  const Case cases[] = {
      {"trailing blanks stripped, CR LF", "begin 600 x\r\n#86)C\r\n`\r\nend\r\n", true, "abc"},
      {"zero line left out", "begin 600 x\n#86)C\nend\n", true, "abc"},
      {"blank zero line", "begin 600 x\n%86)C9&4 \n\nend\n", true, "abcde"},
      {"no begin line", "#86)C\n`\nend\n", false, ""},
      {"ends before end", "begin 600 x\n#86)C\n", false, ""},
      {"ends after the zero line", "begin 600 x\n#86)C\n`\n", false, ""},
      {"character outside the set", "begin 600 x\n#8{)C\n`\nend\n", false, ""},
      {"garbage after the data", "begin 600 x\n#86)C\n`\nhello\n", false, ""},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "in", c.text);
    // Removing the output first lets a failing case be checked for never creating it.
    std::filesystem::remove(dir / "out");
    EXPECT_EQ(ruvivaz::UudecodeFile((dir / "in").string(), (dir / "out").string()), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(ReadFile(dir / "out"), c.data) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir / "out")) << c.name;
    }
  }
}

}  // namespace
