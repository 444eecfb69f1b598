// mirlutil reply and forward, run as the user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/platform/registry_hive.h"
#include "tests/lib/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A JIS mail: こんにちは in its body, 会議 as its subject.
const char kInbox[] =
    "From: Hanako <hanako@example.jp>\r\n"
    "To: taro@example.jp, Jiro <jiro@example.jp>\r\n"
    "Cc: saburo@example.jp\r\n"
    "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\r\n"
    "Message-ID: <7@example.jp>\r\n"
    "\r\n"
    "\x1b$B$3$s$K$A$O\x1b(B\r\n"
    "..\r\n"
    ".\r\n";

// Each test gets a home directory whose FORDER folder holds two copies of kInbox (one in the inbox
// file, one in the other named folder) and an empty config directory for the registry file.
class ComposeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kMirlutil)) GTEST_SKIP() << "mirlutil is not built";
    fs::create_directories(dir_.File("home/FORDER"));
    fs::create_directories(dir_.File("config"));
    // Binary mode keeps the CR LF ends; the body's ".." line is dot-stuffing, and the expected
    // reply shows it coming back as a single ".".
    std::ofstream(dir_.File("home/FORDER/inbox"), std::ios::binary) << kInbox;
    // 送信ﾄﾚｲ: mail there is not replied to.
    std::ofstream(
        dir_.File("home/FORDER/\xE9\x80\x81\xE4\xBF\xA1\xEF\xBE\x84\xEF\xBE\x9A\xEF\xBD\xB2"),
        std::ios::binary)
        << kInbox;
  }

  // Runs mirlutil; the exit status, its output in `out`.
  int Run(const std::string& args, std::string& out) {
    // Callers pass args unquoted, so paths with spaces must already be single-quoted (see Home and
    // ConfigDir); stderr is dropped, so `out` holds stdout only.
    const std::string command =
        std::string(kMirlutil) + " " + args + " > '" + dir_.File("stdout") + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(dir_.File("stdout"), std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // std::system returns a wait status, not the exit code; a run killed by a signal gives -1,
    // which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Home() const { return "'" + dir_.File("home") + "'"; }
  std::string ConfigDir() const { return " --config-dir '" + dir_.File("config") + "'"; }

  // An ASSERT inside this void helper only returns from the helper, so the calling test goes on
  // after a failed write.
  void SetMsgValue(const std::string& name, const std::string& data, std::uint32_t type) {
    platform::RegistryHive hive(dir_.File("config/registry.reg"));
    ASSERT_TRUE(hive.SetValue("Software\\Hollin Works\\Mirl3\\Msg", name,
                              platform::RegistryValue{type, data}));
  }
  void SetMsgNumber(const std::string& name, int value) {
    std::string data(4, '\0');
    // Stores the value as a little-endian DWORD: 9 becomes the bytes 09 00 00 00.
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    SetMsgValue(name, data, platform::kRegDword);
  }

  static constexpr const char* kMirlutil = MIRL_BINARY_DIR "/apps/mirlutil";
  testing_support::ScratchDir dir_;
};

// With --all, the sender goes to To and every other To and Cc address goes into Cc, without
// display names; the body is quoted with "> ".
TEST_F(ComposeCommands, ReplyToAllWithTheDefaultTemplate) {
  std::string out;
  ASSERT_EQ(Run("reply " + Home() + " inbox 0 --all --utf8" + ConfigDir(), out), 0);
  EXPECT_EQ(out,
            "To: hanako@example.jp\n"
            "Cc: taro@example.jp,jiro@example.jp,saburo@example.jp\n"
            "Subject: Re: 会議\n"
            "\n"
            "\n"
            " <7@example.jp> の、\n"
            " \"会議\" において\n"
            " Hanako <hanako@example.jp> さんは書きました。\n"
            "\n"
            "\n"
            "> こんにちは\n"
            "> .\n");
  // Without --all, Cc stays empty, and without --utf8 the subject comes out as raw bytes, so only
  // the header block before the first blank line is compared.
  ASSERT_EQ(Run("reply " + Home() + " inbox 0" + ConfigDir(), out), 0);
  EXPECT_EQ(out.substr(0, out.find("\n\n")),
            "To: hanako@example.jp\nCc: \nSubject: Re: \x89\xEF\x8B\x63");
}

TEST_F(ComposeCommands, ForwardWithTheUsersTemplate) {
  // The size 9 is the length of "From $F\r\n"; the stored string has a tenth byte, a trailing NUL.
  SetMsgNumber("NotUseForwardMsg", 0);
  SetMsgNumber("ForwardMsgSize", 9);
  SetMsgValue("ForwardMsg", std::string("From $F\r\n\0", 10), platform::kRegSz);
  std::string out;
  ASSERT_EQ(Run("forward " + Home() + " inbox 0" + ConfigDir(), out), 0);
  // The template line appears with $F replaced by the sender's From header, followed by the
  // forwarded body between the marker lines, in non-UTF-8 bytes.
  EXPECT_EQ(out,
            "To: \nCc: \nSubject: FW: \x89\xEF\x8B\x63\n\n"
            "\nFrom Hanako <hanako@example.jp>\n\n\n"
            "--- Forwarded Message ----------\n\n"
            "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\n.\n"
            "\n--- End of Forwarded Message ----------\n");
}

TEST_F(ComposeCommands, RefusalsAndWrongArguments) {
  std::string out;
  // Exit 1 covers refused or missing mail: the other folder, an index past the only mail (0), and
  // a folder that does not exist.
  EXPECT_EQ(Run("reply " + Home() + " 送信ﾄﾚｲ 0" + ConfigDir(), out), 1);
  EXPECT_EQ(Run("forward " + Home() + " inbox 1" + ConfigDir(), out), 1);
  EXPECT_EQ(Run("reply " + Home() + " nothing 0" + ConfigDir(), out), 1);
  // Only the last run's output is checked here, since each Run overwrites `out`.
  EXPECT_EQ(out, "");
  // Exit 2 marks a usage error: --all on forward, a missing index, or a non-numeric index.
  EXPECT_EQ(Run("forward " + Home() + " inbox 0 --all", out), 2);
  EXPECT_EQ(Run("reply " + Home() + " inbox", out), 2);
  EXPECT_EQ(Run("reply " + Home() + " inbox x", out), 2);
  // A failed reply must not create the folder it was asked to read.
  EXPECT_FALSE(fs::exists(dir_.File("home/FORDER/nothing")));
}

}  // namespace
