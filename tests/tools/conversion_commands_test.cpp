// mirlutil's conversion commands, run as the user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/ruvivaz/ruvivaz.h"

namespace {

namespace fs = std::filesystem;

class ConversionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mirlutil-conv-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable string.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The skip comes after the directory exists, so TearDown still has a real path to remove.
    if (!fs::exists(kMirlutil)) GTEST_SKIP() << "mirlutil is not built";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
  }

  // Runs mirlutil with `args`, `input` on stdin; returns the exit status, output in `out`.
  int Run(const std::string& args, const std::string& input, std::string& out) {
    // Input goes through a file and shell redirection, so any byte, including NUL, reaches the
    // command unchanged.
    Write(dir_ / "stdin", input);
    const std::string command = std::string(kMirlutil) + " " + args + " < '" +
                                (dir_ / "stdin").string() + "' > '" + (dir_ / "stdout").string() +
                                "' 2>/dev/null";
    const int status = std::system(command.c_str());
    out = Read(dir_ / "stdout");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static constexpr const char* kMirlutil = MIRL_BINARY_DIR "/apps/mirlutil";
  fs::path dir_;
};

TEST_F(ConversionCommands, ConvStreamsLongTextLikeTheLibrary) {
  // Over a megabyte, so the command's reads cut characters and escape sequences.
  std::string sjis;
  // The loop stops once the text reaches 3.5 MB; every third round adds half-width kana, and every
  // seventh adds two more characters and a CR LF.
  for (int i = 0; sjis.size() < 3'500'000; ++i) {
    sjis += "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD ";  // 日本語の文章
    sjis += i % 3 == 0 ? "\xB6\xDE\xC5 " : "text ";               // ｶﾞﾅ
    if (i % 7 == 0) sjis += "\xFA\x5C\x87\x40\r\n";
  }
  // The library conversions are the reference: each command's output must equal what the library
  // gives for the same text.
  const std::string jis = ruvivaz::SjisToJis(sjis);
  std::string out;
  ASSERT_EQ(Run("conv --from sjis --to jis", sjis, out), 0);
  // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print megabytes of text.
  EXPECT_TRUE(out == jis);
  ASSERT_EQ(Run("conv --from jis --to euc", jis, out), 0);
  EXPECT_TRUE(out == ruvivaz::SjisToEuc(ruvivaz::JisToSjis(jis)));
  const std::string euc = out;
  ASSERT_EQ(Run("conv --from euc --to utf8", euc, out), 0);
  EXPECT_TRUE(out == ruvivaz::Cp932ToUtf8(ruvivaz::EucToSjis(euc)));
  const std::string utf8 = out;
  ASSERT_EQ(Run("conv --from utf8 --to sjis", utf8, out), 0);
  // The chain ends back in Shift JIS and is compared with the library's JIS-to-SJIS result, not
  // with the original input.
  EXPECT_TRUE(out == ruvivaz::JisToSjis(jis));
}

TEST_F(ConversionCommands, HeaderDecode) {
  std::string out;
  ASSERT_EQ(Run("header-decode --utf8", "Re: =?UTF-8?B?44OG44K544OI?=\n", out), 0);
  EXPECT_EQ(out, "Re: テスト\n");
  // Without --utf8 the decoded word comes out as raw bytes, and a newline is added even though the
  // input had none.
  ASSERT_EQ(Run("header-decode", "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=", out), 0);
  EXPECT_EQ(out, "\x83\x65\x83\x58\x83\x67\n");
}

TEST_F(ConversionCommands, FileCommandsAndFailures) {
  std::string data;
  // Fills 100000 bytes with values 0 to 250 in scrambled order; for example, i=1 gives 7919 % 251
  // = 138.
  for (int i = 0; i < 100000; ++i) data.push_back(static_cast<char>(i * 7919 % 251));
  Write(dir_ / "data", data);
  const std::string in = (dir_ / "data").string();
  const std::string b64 = (dir_ / "data.b64").string();
  const std::string back = (dir_ / "back").string();
  std::string out;
  ASSERT_EQ(Run("b64enc " + in + " " + b64, "", out), 0);
  ASSERT_EQ(Run("b64dec " + b64 + " " + back, "", out), 0);
  EXPECT_TRUE(Read(back) == data);

  Write(dir_ / "bad.uu", "no begin line here\n");
  EXPECT_EQ(Run("uudec " + (dir_ / "bad.uu").string() + " " + back, "", out), 1);
  // A failed decode exits 1 and leaves the earlier output at `back` as it was.
  EXPECT_EQ(Run("b64dec " + in + " " + back, "", out), 1);  // binary is no Base64
  EXPECT_TRUE(Read(back) == data);                          // and the old file is still there
  // An unknown encoding or a missing path is a usage error with exit 2.
  EXPECT_EQ(Run("conv --from sjis --to latin1", "", out), 2);
  EXPECT_EQ(Run("b64enc only-one-path", "", out), 2);
}

}  // namespace
