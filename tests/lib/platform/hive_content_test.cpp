/*
 * Checks the text form of the registry hive. Every kind of value written with Set comes back
 * byte-for-byte from Format and Parse, and formatting the parsed content gives the same text.
 * Parse accepts common registry-editor syntax: line continuations, dword, comments and "@"
 * defaults. From damaged text it keeps the well-formed values and drops the broken ones. Key and
 * value names fold ASCII case, but never inside CP932 double-byte characters. DeleteKey removes a
 * key and its subkeys but not siblings that share a prefix. NormalizePath rejects paths with empty
 * parts or line breaks.
 */
#include "lib/platform/hive_content.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A string value as stored in the hive: its text followed by one NUL terminator byte.
RegistryValue Sz(std::string text) { return {kRegSz, text + std::string(1, '\0')}; }
// A dword value from exactly the bytes given, so tests can also pass a wrong length.
RegistryValue Dword(std::string four_bytes) { return {kRegDword, four_bytes}; }

TEST(HiveContentTest, EveryKindOfValueSurvivesTheTextForm) {
  // 0x95 0x5C is a CP932 character whose trail byte is a backslash; 0x83 0x5D ends in ']'.
  const struct {
    const char* name;
    RegistryValue value;
  } cases[] = {
      {"Plain", Sz("mail.example.co.jp")},
      {"Empty", Sz("")},
      {"TrailBackslash", Sz("\x95\x5C\x8E\xA6")},
      {"EndsInTrailBackslash", Sz("C:\\\x95\x5C")},
      {"QuotesAndBackslashes", Sz("a\"b\\\\c\\\"")},
      {"LoneLeadByteAtEnd", Sz("abc\x95")},
      {"LineBreaksInText", Sz("line1\r\nline2")},
      {"Number", Dword(std::string("\x1e\x00\x00\x80", 4))},
      {"Binary", {kRegBinary, std::string("\x00\x0a\x0d\xff\x5c\x22", 6)}},
      {"EmptyBinary", {kRegBinary, ""}},
      {"LongBinary", {kRegBinary, std::string(300, '\x5c')}},
      {"StringWithoutTerminator", {kRegSz, "abc"}},
      {"ShortDword", {kRegDword, "\x01\x02"}},
      {"OtherType", {7, std::string("a\0b\0\0", 5)}},
      {"\x95\x5C\x22name\\", Sz("value of an odd name")},
      {"", Sz("default value")},
  };
  HiveContent content;
  for (const auto& c : cases)
    ASSERT_TRUE(content.Set("Software\\Hollin Works\\Mirl3\\\x83\x5D", c.name, c.value));
  // A key with no values must still appear in the text so that it survives the round trip.
  ASSERT_TRUE(content.CreateKey("Software\\Hollin Works\\Mirl3\\Empty"));

  HiveContent reread;
  ASSERT_TRUE(reread.Parse(content.Format())) << content.Format();
  for (const auto& c : cases) {
    // Different letter case in the path still finds the key, while the CP932 bytes must match
    // exactly.
    const RegistryValue* value = reread.Find("software\\HOLLIN WORKS\\mirl3\\\x83\x5D", c.name);
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(*value, c.value) << c.name;
  }
  EXPECT_TRUE(reread.HasKey("Software\\Hollin Works\\Mirl3\\Empty"));
  // Formatting is stable: the reread content prints the same text as the original.
  EXPECT_EQ(reread.Format(), content.Format());
}

TEST(HiveContentTest, ReadsTheUsualRegistryEditorForms) {
  HiveContent content;
  ASSERT_TRUE(
      content.Parse("REGEDIT4\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Hollin Works\\Mirl3\\Key]\r\n"
                    "\"Code\"=hex:01,02,\\\r\n"
                    "  03,04\r\n"
                    "\"MailChkTime\"=dword:0000000A\r\n"
                    "; a comment\r\n"
                    "@=\"default\"\r\n"));
  const RegistryValue* code = content.Find("Software\\Hollin Works\\Mirl3\\Key", "Code");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->data, "\x01\x02\x03\x04");
  const RegistryValue* number = content.Find("Software\\Hollin Works\\Mirl3\\Key", "mailchktime");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(*number, Dword(std::string("\x0a\x00\x00\x00", 4)));
  // "@" in the text is stored as the value with the empty name.
  EXPECT_NE(content.Find("Software\\Hollin Works\\Mirl3\\Key", ""), nullptr);
  // The keys above exist too.
  EXPECT_TRUE(content.HasKey("Software\\Hollin Works"));
}

TEST(HiveContentTest, DamagedTextLoadsWhatItCan) {
  const std::string good =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\S\\Host]\n\"Server\"=\"mail\"\n\"UseLocal\"=dword:"
      "00000001\n";
  const struct {
    const char* what;
    std::string text;
    const char* lost;  // a value that must not appear
  } cases[] = {
      {"cut inside a string", good + "\"UserName\"=\"tar", "UserName"},
      {"cut inside a number", good + "\"MailDel\"=dword:0000", "MailDel"},
      {"cut inside a continued binary", good + "\"Code\"=hex:01,02,\\\n", "Code"},
      {"cut inside a hex byte", good + "\"Code\"=hex:01,0", "Code"},
      {"garbage line", good + "\x01\x02\xff garbage\n\"Junk\"junk\n", "Junk"},
      {"broken key header", good + "[HKEY_CURRENT_USER\\S\\Other\n\"X\"=\"y\"\n", "X"},
      {"value before any key", "\"Lost\"=\"x\"\n" + good, "Lost"},
      {"text after a string", good + "\"Tail\"=\"a\" b\n", "Tail"},
      {"key of another root", good + "[HKEY_LOCAL_MACHINE\\S\\Host]\n\"Machine\"=\"x\"\n",
       "Machine"},
      {"binary zero bytes", good + std::string("\"Z\0\"=\"x\"\n", 9), "Z"},
  };
  for (const auto& c : cases) {
    HiveContent content;
    // The Parse result is ignored here; only what was loaded is checked.
    content.Parse(c.text);
    const RegistryValue* server = content.Find("S\\Host", "Server");
    ASSERT_NE(server, nullptr) << c.what;
    EXPECT_EQ(*server, Sz("mail")) << c.what;
    EXPECT_NE(content.Find("S\\Host", "UseLocal"), nullptr) << c.what;
    EXPECT_EQ(content.Find("S\\Host", c.lost), nullptr) << c.what;
    // A value lost to damage must not be filed under the neighbouring key either.
    EXPECT_EQ(content.Find("S\\Other", c.lost), nullptr) << c.what;
  }
  HiveContent cut;
  // Parse reports damage by returning false, and the same object then parses good text to true.
  EXPECT_FALSE(cut.Parse(good + "\"UserName\"=\"tar"));
  EXPECT_TRUE(cut.Parse(good));
}

TEST(HiveContentTest, DeletingAKeyTakesItsValuesAndTheKeysBelow) {
  HiveContent content;
  content.Set("Root\\Alias", "AliasCnt", Sz("1"));
  content.Set("Root\\Alias\\Deeper", "X", Sz("1"));
  content.Set("Root\\AliasOther", "Y", Sz("1"));
  // The path is given in another letter case and still matches. "Root\\AliasOther" only shares a
  // prefix, so it is not below the deleted key.
  content.DeleteKey("root\\ALIAS");
  EXPECT_FALSE(content.HasKey("Root\\Alias"));
  EXPECT_FALSE(content.HasKey("Root\\Alias\\Deeper"));
  EXPECT_NE(content.Find("Root\\AliasOther", "Y"), nullptr);
}

TEST(HiveContentTest, KeyPathsSplitOnlyAtRealSeparators) {
  // Leading and trailing separators are trimmed, and that alone does not invalidate the path.
  EXPECT_EQ(HiveContent::NormalizePath("\\a\\b\\"), "a\\b");
  // An empty component between two separators makes the whole path invalid, signalled by "".
  EXPECT_EQ(HiveContent::NormalizePath("a\\\\b"), "");
  EXPECT_EQ(HiveContent::NormalizePath(""), "");
  EXPECT_EQ(HiveContent::NormalizePath("a\nb"), "");
  // "表" (0x95 0x5C) is one name, not "0x95" below nothing.
  HiveContent content;
  content.Set("Root\\\x95\x5C", "V", Sz("x"));
  EXPECT_TRUE(content.HasKey("Root\\\x95\x5C"));
  // The new key is stored last, under the spelling it was given.
  EXPECT_EQ(content.keys().back().path, "Root\\\x95\x5C");
  // Letters fold, double-byte characters do not: 0x82 0x60 ("Ａ") and 0x82 0x81 ("ａ") differ.
  content.Set("Root\\\x82\x60", "V", Sz("x"));
  EXPECT_FALSE(content.HasKey("Root\\\x82\x81"));
}

}  // namespace
}  // namespace platform
