/*
 * Checks RegistryKey on a hive file in a per-test scratch directory. The tests cover what it
 * refuses without an open root or with empty names, how numbers are read from stored values of
 * other sizes, the 1024-byte limit on strings, how binary reads depend on the caller's buffer
 * size, and that each call opens its sub-key, so a plain read creates it. A second RegistryKey, or
 * a RegistryHive on the same file, shows what was actually written.
 */
#include "core/settings/registry_key.h"

#include <gtest/gtest.h>

#include "tests/lib/platform/scratch_dir.h"

namespace mirl {
namespace {

class RegistryKeyTest : public ::testing::Test {
 protected:
  // Every test gets its own ScratchDir, so each starts from a hive file that does not yet exist.
  std::string HivePath() const { return scratch_.File("registry.reg"); }
  testing_support::ScratchDir scratch_;
};

TEST_F(RegistryKeyTest, NothingWorksWithoutARootKeyOrWithEmptyNames) {
  // closed is never opened. Both keys use the same hive file, so only the missing Open makes
  // closed fail.
  RegistryKey closed(HivePath());
  RegistryKey open(HivePath());
  ASSERT_TRUE(open.Open(kRegistryRootPath));
  ASSERT_TRUE(open.WriteNumber("User", "MailCode", 2));
  ASSERT_TRUE(open.WriteString("User", "HomeDir", "/m"));

  // Each case is refused in the same way: reads return the caller's default or false, and writes
  // return false.
  const struct {
    RegistryKey* key;
    const char* sub_key;
    const char* name;
  } cases[] = {
      {&closed, "User", "MailCode"},
      {&open, "", "MailCode"},
      {&open, "User", ""},
  };
  for (const auto& c : cases) {
    const std::string what =
        std::string(c.key == &closed ? "closed" : "open") + " [" + c.sub_key + "] " + c.name;
    EXPECT_EQ(c.key->ReadNumber(c.sub_key, c.name, 7), 7) << what;
    EXPECT_EQ(c.key->ReadString(c.sub_key, c.name, "dflt"), "dflt") << what;
    std::string bytes;
    EXPECT_FALSE(c.key->ReadBinary(c.sub_key, c.name, bytes, 100)) << what;
    EXPECT_FALSE(c.key->WriteNumber(c.sub_key, c.name, 1)) << what;
    EXPECT_FALSE(c.key->WriteString(c.sub_key, c.name, "x")) << what;
    EXPECT_FALSE(c.key->WriteBinary(c.sub_key, c.name, "x")) << what;
  }
  EXPECT_FALSE(closed.DeleteSubKey("User"));
  EXPECT_FALSE(open.DeleteSubKey(""));
  EXPECT_EQ(open.ReadNumber("User", "MailCode", 0), 2);  // nothing above changed the values

  // An empty path closes what was open and opens nothing.
  EXPECT_FALSE(open.Open(""));
  // The failed Open also leaves the key closed, so the value written earlier can no longer be
  // read.
  EXPECT_FALSE(open.IsOpen());
  EXPECT_EQ(open.ReadString("User", "HomeDir", "dflt"), "dflt");
}

TEST_F(RegistryKeyTest, NumbersAreAtMostFourBytes) {
  RegistryKey key(HivePath());
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  key.WriteNumber("T", "Negative", -1);
  key.WriteNumber("T", "Position", INT32_MIN);
  key.WriteBinary("T", "FiveBytes", std::string("\x01\x02\x03\x04\x05", 5));
  key.WriteBinary("T", "TwoBytes", std::string("\x34\x12", 2));
  key.WriteString("T", "Text", "1");  // "1" and its terminator: two bytes, type not checked
  // Worked reads: a five-byte value is too long and gives the default 99. The two bytes 0x34 0x12
  // read little-endian as 0x1234. The text "1" with its NUL is 0x31 0x00, which is 0x31.
  const struct {
    const char* name;
    std::int32_t expected;
  } cases[] = {
      {"Negative", -1},     {"Position", INT32_MIN}, {"FiveBytes", 99},
      {"TwoBytes", 0x1234}, {"Text", 0x31},          {"Missing", 99},
  };
  for (const auto& c : cases) EXPECT_EQ(key.ReadNumber("T", c.name, 99), c.expected) << c.name;
}

TEST_F(RegistryKeyTest, StringsPassA1024ByteBufferWithTheirTerminator) {
  RegistryKey key(HivePath());
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  // 1023 characters plus the terminator fill exactly 1024 bytes. 1024 characters would need 1025,
  // so that value reads back as the default.
  const std::string fits(1023, 'a');
  const std::string too_long(1024, 'a');
  const std::string sjis = "C:\\\x95\x5C\x8E\xA6\\\x83\x5C";  // trail bytes 0x5C inside
  key.WriteString("T", "Fits", fits);
  key.WriteString("T", "TooLong", too_long);
  key.WriteString("T", "Sjis", sjis);
  // The string ends at the embedded NUL, so only "ab" is stored.
  key.WriteString("T", "EmbeddedZero", std::string("ab\0cd", 5));
  key.WriteString("T", "Empty", "");

  RegistryKey reader(HivePath());  // what reached the file
  ASSERT_TRUE(reader.Open(kRegistryRootPath));
  EXPECT_EQ(reader.ReadString("T", "Fits", "dflt"), fits);
  EXPECT_EQ(reader.ReadString("T", "TooLong", "dflt"), "dflt");
  EXPECT_EQ(reader.ReadString("T", "Sjis", "dflt"), sjis);
  EXPECT_EQ(reader.ReadString("T", "EmbeddedZero", "dflt"), "ab");
  EXPECT_EQ(reader.ReadString("T", "Empty", "dflt"), "");
  // ReadString's default argument is the empty string.
  EXPECT_EQ(reader.ReadString("T", "Missing"), "");
}

TEST_F(RegistryKeyTest, BinaryValuesNeedABufferLargeEnough) {
  RegistryKey key(HivePath());
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  // The bytes include NUL, LF, CR, backslash, quote and 0xFF, so the round trip covers bytes that
  // text and C strings handle specially.
  const std::string bytes("\x00\x0a\x0d\x5c\x22\xff", 6);
  ASSERT_TRUE(key.WriteBinary("Key", "Code", bytes.data(), bytes.size()));

  char buffer[8] = {};
  // size goes in as the buffer's capacity and comes back as the value's length, here 6.
  std::size_t size = sizeof buffer;
  ASSERT_TRUE(key.ReadBinary("Key", "Code", buffer, size));
  EXPECT_EQ(std::string(buffer, size), bytes);
  // A capacity of 5 is less than the 6 stored bytes, so the read fails.
  size = 5;
  EXPECT_FALSE(key.ReadBinary("Key", "Code", buffer, size));
  size = sizeof buffer;
  EXPECT_FALSE(key.ReadBinary("Key", "Missing", buffer, size));
}

TEST_F(RegistryKeyTest, EveryCallOpensItsSubKeySoAReadLeavesItBehind) {
  RegistryKey key(HivePath());
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  // Reading a value that is not there still creates the SrchDspOpt sub-key in the file, as the
  // hive check below shows.
  EXPECT_EQ(key.ReadNumber("SrchDspOpt", "DspCnt", 0), 0);
  platform::RegistryHive hive(HivePath());
  const std::string sub_key = std::string(kRegistryRootPath) + "\\SrchDspOpt";
  EXPECT_TRUE(hive.KeyExists(sub_key));

  key.WriteNumber("Alias", "AliasCnt", 1);
  key.WriteString("Alias", "Alias1", "taro");
  // DeleteSubKey removes the whole sub-key with its values, so the later read gets the default.
  ASSERT_TRUE(key.DeleteSubKey("Alias"));
  EXPECT_FALSE(hive.KeyExists(std::string(kRegistryRootPath) + "\\Alias"));
  EXPECT_EQ(key.ReadString("Alias", "Alias1", "gone"), "gone");
}

}  // namespace
}  // namespace mirl
