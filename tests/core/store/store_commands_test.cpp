// mirlutil's store commands, run as the administrator runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "store_fixture.h"

namespace {

using store_test::ReadWhole;
using store_test::TempHome;
using store_test::WriteWhole;

const std::string kMirlutil = std::string(MIRL_BINARY_DIR) + "/apps/mirlutil";

struct Run {
  int status;
  std::string output;
};

Run Mirlutil(const std::string& arguments) {
  const std::string command = kMirlutil + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  Run run{-1, ""};
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Unlike Run in FreshHomeAndOversizedFolder, which merges stderr into the pipe, output here
  // holds only stdout because the command line sends stderr to /dev/null.
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  // pclose returns the child's wait status; a tool killed by a signal is reported as -1, the same
  // value as a failed popen.
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// An mbox as exported: separator lines, a quoted "From " line, a line that needs
// dot-stuffing, a blank line inside a body, Japanese text and a long line.
const std::string kMbox =
    "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n"
    "From: a@example.com\nSubject: =?ISO-2022-JP?B?GyRCJEIbKEI=?=\n\n"
    ".starts with a dot\n>From the start\n>>From deeper\n\nafter blank\n\n"
    "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n"
    "From: b@example.com\nSubject: two\n\n\xE6\x97\xA5\xE6\x9C\xAC\n" +
    std::string(1000, 'x') + "\n.\n\n";

// The folder name is passed wrapped in single quotes so the shell hands its bytes to the tool as
// one argument.
TEST(StoreCommandsTest, MboxImportAndExportRoundTrip) {
  if (!std::filesystem::exists(kMirlutil)) GTEST_SKIP() << "mirlutil not built";
  TempHome home;
  const std::string mbox = home.path() + "/in.mbox";
  WriteWhole(mbox, kMbox);
  const std::string keep_tray = "\xE4\xBF\x9D\xE7\xAE\xA1\xEF\xBE\x84\xEF\xBE\x9A\xEF\xBD\xB2";
  const std::string home_and_folder = home.path() + " '" + keep_tray + "'";

  ASSERT_EQ(Mirlutil("folders " + home.path()).status, 0);
  // import-mbox prints how many messages it stored, one for each separator line of the input.
  EXPECT_EQ(Mirlutil("import-mbox " + home_and_folder + " " + mbox).output, "2\n");
  const auto stored = store_test::ReadConsistentFolder(home, keep_tray);
  ASSERT_EQ(stored.size(), 2u);
  // On import, lines become CR LF, a leading dot is doubled, one '>' is removed from a quoted
  // "From " line, the blank line before the next separator is dropped, and the end line ".\r\n" is
  // added.
  EXPECT_EQ(stored[0].text,
            "From: a@example.com\r\nSubject: =?ISO-2022-JP?B?GyRCJEIbKEI=?=\r\n\r\n"
            "..starts with a dot\r\nFrom the start\r\n>From deeper\r\n\r\nafter blank\r\n.\r\n");
  // The lone "." line of the second body is stored stuffed as "..", so it is not taken for the end
  // line that follows it.
  EXPECT_TRUE(stored[1].text.ends_with("\r\n..\r\n.\r\n"));

  const std::string out = home.path() + "/out.mbox";
  ASSERT_EQ(Mirlutil("export-mbox " + home_and_folder + " " + out).status, 0);
  // Export must undo every change made on import, giving back the input byte for byte.
  EXPECT_EQ(ReadWhole(out), kMbox);

  // find prints the 0-based indices of matching messages; the search ignores case unless --case is
  // given, so "DEEPER" matches ">From deeper" only without it.
  EXPECT_EQ(Mirlutil("find " + home_and_folder + " DEEPER").output, "0\n");
  EXPECT_EQ(Mirlutil("find " + home_and_folder + " DEEPER --case").output, "");
  EXPECT_EQ(Mirlutil("delete " + home_and_folder + " 0").status, 0);
  EXPECT_EQ(Mirlutil("count " + home_and_folder).output, "1\n");
  // After index 0 is deleted only one message is left, so index 1 is out of range and the command
  // must fail.
  EXPECT_NE(Mirlutil("delete " + home_and_folder + " 1").status, 0);
  EXPECT_EQ(Mirlutil("rebuild-index " + home_and_folder).output, "1\n");
  EXPECT_NE(Mirlutil("import-mbox " + home_and_folder + " " + home.path() + "/absent").status, 0);
}

}  // namespace

namespace {

// A home directory nobody has opened yet works like one the program made; a folder file
// past what the index can address is refused with its size and the limit, not half read.
TEST(StoreCommandsTest, FreshHomeAndOversizedFolder) {
  if (!std::filesystem::exists(kMirlutil)) GTEST_SKIP() << "mirlutil not built";
  TempHome home;
  const std::string fresh = home.path() + "/fresh";
  ASSERT_TRUE(std::filesystem::create_directory(fresh));
  const std::string inbox = "'\xE5\x8F\x97\xE4\xBF\xA1\xEF\xBE\x84\xEF\xBE\x9A\xEF\xBD\xB2'";
  // The fresh directory has no FORDER subdirectory, yet count still succeeds and prints 0.
  EXPECT_EQ(Mirlutil("count " + fresh + " " + inbox).output, "0\n");
  const std::string mbox = home.path() + "/in.mbox";
  WriteWhole(mbox, kMbox);
  const std::string fresh2 = home.path() + "/fresh2";
  ASSERT_TRUE(std::filesystem::create_directory(fresh2));
  EXPECT_EQ(Mirlutil("import-mbox " + fresh2 + " work " + mbox).output, "2\n");

  // Sparse: no gigabyte is written.
  WriteWhole(home.FolderFile("huge"), "");
  // resize_file extends the empty file to 2^30 + 10 = 1073741834 bytes.
  std::filesystem::resize_file(home.FolderFile("huge"), (int64_t{1} << 30) + 10);
  // Here stderr is merged into the pipe because the refusal is expected on it.
  const std::string command = kMirlutil + " count " + home.path() + " huge 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[1024];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) said.append(buffer, got);
  EXPECT_NE(::pclose(pipe), 0);
  // The message must name both the file's size and the limit, 1073741823 = 2^30 - 1.
  EXPECT_NE(said.find("1073741834 bytes"), std::string::npos) << said;
  EXPECT_NE(said.find("1073741823"), std::string::npos) << said;
}

}  // namespace
