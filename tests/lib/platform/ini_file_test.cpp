/*
 * Tests reading INI text in the manner of the profile functions. Section and key names fold case
 * and trim spaces, and only the first matching section is searched. Values are trimmed unless
 * quoted with matching quotes. Lines before any section, lines without "=" and broken headers are
 * skipped. GetString truncates to the buffer size less one byte without splitting a CP932
 * character, and the fallback is trimmed and truncated the same way. GetInt reads leading digits,
 * and a file that fails to load leaves every lookup at its default.
 */
#include "lib/platform/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "scratch_dir.h"

namespace platform {
namespace {

// CP932 text: "表示" (0x95 0x5C 0x8E 0xA6) has a backslash trail byte; "ソ" is 0x83 0x5C.
const char kIni[] =
    "; comment = not a key\r\n"
    "orphan=before any section\r\n"
    "[Host]\r\n"
    "Server = mail.example.co.jp \r\n"
    "server=second wins nothing\r\n"
    "  UserName\t=\ttaro\t\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "HalfQuoted=\"abc\n"
    "Empty=\n"
    "Sjis=\x95\x5C\x8E\xA6\x83\x5C\n"
    "garbage line without equals\n"
    "\x01\x02\xff\n"
    "=no key\n"
    "[broken section\n"
    "Lost=1\n"
    "[ user ]\n"
    "MailChkTime=15min\n"
    "Negative=-2\n"
    "Letters=abc\n"
    "Big=4294967297\n"
    "[HOST]\n"
    "RealUserName=in the second Host section\n"
    "[\x83\x41\x95\x5C]\n"
    "Key=dbcs section\n"
    "[Odd]Name]\n"
    "Key=odd\n";

TEST(IniFileTest, ReadsStringsAsTheProfileFunctionsDo) {
  IniFile ini;
  ini.LoadText(kIni);
  const struct {
    const char* section;
    const char* key;
    const char* fallback;
    std::size_t buffer;
    const char* expected;
  } cases[] = {
      {"Host", "Server", "", 1024, "mail.example.co.jp"},
      {"HOST", "SERVER", "", 1024, "mail.example.co.jp"},  // names fold; first match wins
      {" host ", "server", "", 1024, "mail.example.co.jp"},
      {"Host", "UserName", "", 1024, "taro"},
      {"Host", "Quoted", "", 1024, "  spaced  "},
      {"Host", "Single", "", 1024, "x"},
      {"Host", "HalfQuoted", "", 1024, "\"abc"},
      {"Host", "Empty", "dflt", 1024, ""},
      {"Host", "Sjis", "", 1024, "\x95\x5C\x8E\xA6\x83\x5C"},
      {"Host", "Missing", "default.sig", 1024, "default.sig"},
      {"Host", "Missing", "trailing  ", 1024, "trailing"},
      {"Nowhere", "Server", "", 1024, ""},
      {"Host", "RealUserName", "none", 1024, "none"},  // only the first [Host] is searched
      {"Host", "Lost", "none", 1024, "none"},
      {"", "orphan", "none", 1024, "none"},
      {"\x83\x41\x95\x5C", "key", "", 1024, "dbcs section"},
      {"\x83\x61\x95\x5C", "key", "none", 1024, "none"},
      {"Odd]Name", "Key", "", 1024,
       "odd"},  // the name runs to the last ']'   // a trail byte 'A' is no letter
      // The buffer holds its size less one byte and never half a character.
      {"Host", "Server", "", 5, "mail"},
      {"Host", "Sjis", "", 4, "\x95\x5C"},
      {"Host", "Sjis", "", 3, "\x95\x5C"},
      {"Host", "Sjis", "", 2, ""},
      {"Host", "Server", "", 0, ""},
      {"Host", "Missing", "default.sig", 4, "def"},
  };
  for (const auto& c : cases) {
    // The message names the section, key and buffer size of each failing case.
    EXPECT_EQ(ini.GetString(c.section, c.key, c.fallback, c.buffer), c.expected)
        << "[" << c.section << "] " << c.key << " buffer " << c.buffer;
  }
}

TEST(IniFileTest, ReadsNumbersFromTheLeadingDigits) {
  IniFile ini;
  ini.LoadText(kIni);
  const struct {
    const char* key;
    std::int32_t fallback;
    std::int32_t expected;
  } cases[] = {
      {"MailChkTime", 3, 15}, {"Negative", 0, -2}, {"Letters", 7, 0},
      {"Big", 0, 1},          {"Missing", 3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.GetInt("User", c.key, c.fallback), c.expected) << c.key;
  // An empty value falls back to the default, unlike the value without digits on the next line,
  // which reads as 0.
  EXPECT_EQ(ini.GetInt("Host", "Empty", 32767), 32767);
  EXPECT_EQ(ini.GetInt("Host", "Server", 5), 0);
}

TEST(IniFileTest, AMissingFileGivesEveryDefault) {
  testing_support::ScratchDir scratch;
  IniFile ini;
  // Load reports the missing file as false, and every lookup afterwards still gives its fallback.
  EXPECT_FALSE(ini.Load(scratch.File("MIRL3.INI")));
  EXPECT_EQ(ini.GetString("Host", "Server", "x", 1024), "x");
  EXPECT_EQ(ini.GetInt("User", "MailDel", 1), 1);

  std::ofstream(scratch.File("mirl3.ini"), std::ios::binary)
      << "[User]\nMailDel=0";  // no final line end
  EXPECT_TRUE(ini.Load(scratch.File("mirl3.ini")));
  EXPECT_EQ(ini.GetInt("User", "MailDel", 1), 0);
}

}  // namespace
}  // namespace platform
