/*
 * Checks how StoredPassword turns a password into text and how it round-trips through a registry
 * hive file. Encode flips the top bit of each byte and writes the result as lowercase hex. Decode
 * accepts either letter case and rejects empty text, odd lengths and non-hex characters. Save,
 * Load and Remove keep the UserPass Password text and its PassSize count in step, and Load refuses
 * a pair that disagrees.
 */
#include "core/settings/stored_password.h"

#include <gtest/gtest.h>

#include "core/settings/registry_key.h"
#include "tests/lib/platform/scratch_dir.h"

namespace mirl {
namespace {

TEST(StoredPasswordTest, EachByteIsStoredWithItsTopBitInvertedAsLowercaseHex) {
  EXPECT_EQ(StoredPassword::Encode("Ab1"), "c1e2b1");
  // 0x80 becomes 00, 0xff becomes 7f and the zero byte becomes 80, so a zero byte inside a
  // password survives as ordinary hex.
  EXPECT_EQ(StoredPassword::Encode(std::string("\x80\xff\x00", 3)), std::string("007f80"));
  EXPECT_EQ(StoredPassword::Decode("c1e2b1"), "Ab1");
  EXPECT_EQ(StoredPassword::Decode("C1E2B1"), "Ab1");
  for (const char* malformed : {"", "c1e", "zz", "c1 2"}) {
    EXPECT_FALSE(StoredPassword::Decode(malformed).has_value()) << malformed;
  }
}

TEST(StoredPasswordTest, SavedLoadedAndRemoved) {
  testing_support::ScratchDir scratch;
  const std::string hive = scratch.File("registry.reg");
  StoredPassword stored(hive);
  EXPECT_FALSE(stored.Load().has_value());

  ASSERT_TRUE(stored.Save("pa\x95\x5Css"));
  EXPECT_EQ(stored.Load(), "pa\x95\x5Css");
  RegistryKey key(hive);
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  EXPECT_EQ(key.ReadString("UserPass", "Password"), "f0e115dcf3f3");
  // PassSize counts hex characters, not password bytes: six bytes give 12.
  EXPECT_EQ(key.ReadNumber("UserPass", "PassSize", 0), 12);

  // A size that does not match the text means no password.
  key.WriteNumber("UserPass", "PassSize", 10);
  EXPECT_FALSE(stored.Load().has_value());

  for (const bool by_remove : {true, false}) {
    ASSERT_TRUE(stored.Save("secret"));
    // Saving an empty password clears both values in the same way Remove does, so Load then finds
    // nothing.
    ASSERT_TRUE(by_remove ? stored.Remove() : stored.Save(""));
    EXPECT_FALSE(stored.Load().has_value());
    EXPECT_EQ(key.ReadString("UserPass", "Password", "x"), "");
    EXPECT_EQ(key.ReadNumber("UserPass", "PassSize", 99), 0);
  }
}

}  // namespace
}  // namespace mirl
