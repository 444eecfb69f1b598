// mirlutil's message commands on mail as today's senders write it, run as the user runs
// them: the fixture mails of tests/core/message/modern_mail stored in a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// MIRL_SOURCE_DIR comes from the build, so the fixtures are read from the source tree, not copied.
const std::string kFixtureDir = MIRL_SOURCE_DIR "/tests/core/message/modern_mail";

class MessageCommands : public ::testing::Test {
 protected:
  // A fresh temporary directory for each test, with an empty FORDER under home; TearDown removes
  // it all.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mirlutil-msg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (!fs::exists(kMirlutil)) GTEST_SKIP() << "mirlutil is not built";
    fs::create_directories(dir_ / "home/FORDER");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The folder "test" holding the fixture mails in the folder format: CR LF line ends,
  // dot-stuffing, an end line after each.
  void StoreMails(const std::vector<std::string>& fixtures) {
    // All fixtures go into one folder file in the order given, so the first becomes mail 0 and the
    // second mail 1.
    std::string folder;
    for (const std::string& fixture : fixtures) {
      const std::string mail = Read(kFixtureDir + "/" + fixture);
      size_t start = 0;
      while (start < mail.size()) {
        size_t end = mail.find('\n', start);
        // A last line without '\n' runs to the end of the file; a final '\n' ends the loop without
        // adding an empty line.
        end = end == std::string::npos ? mail.size() : end;
        // A line starting with '.' gets a second one, so ".dot" is stored as "..dot" and cannot be
        // mistaken for the end line.
        if (mail[start] == '.') folder.push_back('.');
        folder.append(mail, start, end - start).append("\r\n");
        start = end + 1;
      }
      folder += ".\r\n";
    }
    std::ofstream(dir_ / "home/FORDER/test", std::ios::binary) << folder;
  }

  int Run(const std::string& args, std::string& out) {
    const std::string command =
        std::string(kMirlutil) + " " + args + " > '" + (dir_ / "stdout").string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    out = Read(dir_ / "stdout");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Home() const { return "'" + (dir_ / "home").string() + "'"; }

  static constexpr const char* kMirlutil = MIRL_BINARY_DIR "/apps/mirlutil";
  fs::path dir_;
};

TEST_F(MessageCommands, ShowPartsAndExtractReadTodaysMail) {
  StoreMails({"10_image_pdf.eml", "13_hostile_names.eml"});
  std::string out;
  ASSERT_EQ(Run("show " + Home() + " test 0 --utf8", out), 0);
  EXPECT_NE(out.find("写真を送ります\n"), std::string::npos) << out;
  EXPECT_NE(out.find("photo.jpg (image/jpeg)\n"), std::string::npos) << out;
  // The attachment's Base64 text must not show up in show's output.
  EXPECT_EQ(out.find("AAECAwQF"), std::string::npos) << "attachment data is never shown";

  ASSERT_EQ(Run("parts " + Home() + " test 0", out), 0);
  // parts prints the part count first, so mail 0 has three parts, indexed 0 to 2.
  EXPECT_EQ(out.substr(0, 2), "3\n");
  EXPECT_NE(out.find("Name=\"photo.jpg\", Type=1]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Name=\"data.csv\", Type=3]\n"), std::string::npos) << out;

  // Byte for byte: the picture is the bytes 0-255 three times.
  std::string picture;
  for (int round = 0; round < 3; ++round)
    for (int byte = 0; byte < 256; ++byte) picture.push_back(static_cast<char>(byte));
  const fs::path photo = dir_ / "photo.jpg";
  ASSERT_EQ(Run("extract " + Home() + " test 0 0 '" + photo.string() + "'", out), 0);
  EXPECT_EQ(Read(photo), picture);
  ASSERT_EQ(Run("extract " + Home() + " test 0 2 '" + (dir_ / "data.csv").string() + "'", out), 0);
  // The extracted CSV has its dot-stuffing undone (".dot") and its CR LF and UTF-8 bytes left as
  // sent.
  EXPECT_EQ(Read(dir_ / "data.csv"), "a,b\r\n.dot,\xC3\xBC");

  // Into a directory: under the attachment's own name, made safe.
  const fs::path decode = dir_ / "DECODE";
  fs::create_directories(decode);
  // Each of mail 1's four attachments is extracted into the same directory, and each must succeed.
  for (int index = 0; index < 4; ++index)
    ASSERT_EQ(
        Run("extract " + Home() + " test 1 " + std::to_string(index) + " '" + decode.string() + "'",
            out),
        0);
  EXPECT_EQ(Read(decode / "x"), "x");
  EXPECT_EQ(Read(decode / "passwd"), "p");
  EXPECT_EQ(Read(decode / "ab.txt"), "c");
  // Counts files sitting directly in DECODE: all four must land there, with none in a subdirectory
  // or elsewhere.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    if (entry.is_regular_file() && entry.path().parent_path() == decode) ++files;
  }
  EXPECT_EQ(files, 4u);
  EXPECT_FALSE(fs::exists(dir_ / "x"));

  // Index 3 is past mail 0's last part, so the command exits 1 and creates no file.
  EXPECT_EQ(Run("extract " + Home() + " test 0 3 '" + (dir_ / "none").string() + "'", out), 1);
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

}  // namespace

namespace {

// Control characters from mail (an escape sequence that would retitle or clear the terminal,
// BEL, CR, the 8-bit CSI) never reach the terminal through list or show.
TEST_F(MessageCommands, ControlCharactersFromMailNeverReachTheTerminal) {
  // The folder is written by hand so the control bytes reach it as they are; StoreMails would turn
  // the lone CR into a line end.
  std::ofstream(dir_ / "home/FORDER/test", std::ios::binary)
      << "From: a@example.jp\r\nSubject: hi\x1B]0;owned\x07 there\r\n\r\n"
         "line\x1B[2Jone\rover\r\nc1 \xC2\x9B"
         "31m red\r\n.\r\n";
  std::string out;
  ASSERT_EQ(Run("list " + Home() + " test --utf8", out), 0);
  EXPECT_EQ(out.find('\x1B'), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
  ASSERT_EQ(Run("show " + Home() + " test 0 --utf8", out), 0);
  // ESC is replaced by '?' and the bytes after it are kept, so the sequence is shown but never
  // acted on.
  EXPECT_NE(out.find("line?[2Jone"), std::string::npos) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos) << out;
  // The two-byte 8-bit CSI also becomes a single '?'.
  EXPECT_NE(out.find("c1 ?31m red\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1B'), std::string::npos) << out;
}

}  // namespace
