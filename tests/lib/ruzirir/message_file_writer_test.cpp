// The message file a download is written into: CR LF lines, dot-stuffing, a "." line per
// mail, whatever line ends the host used and however the data was cut into pieces.
#include "lib/ruzirir/message_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string Written(const std::vector<std::string_view>& pieces) {
  const fs::path path =
      fs::temp_directory_path() / ("ruzirir_writer_" + std::to_string(::getpid()));
  ruzirir::MessageFileWriter writer;
  EXPECT_TRUE(writer.Open(path.string()));
  for (const std::string_view piece : pieces) EXPECT_TRUE(writer.Write(piece));
  EXPECT_TRUE(writer.EndMessage());
  EXPECT_TRUE(writer.Commit());
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(path);
  return text;
}

TEST(MessageFileWriterTest, LineEndsAndDots) {
  struct Case {
    std::string_view mail;
    std::string_view file;
  };
  const Case cases[] = {
      {"A: b\r\n\r\nbody\r\n", "A: b\r\n\r\nbody\r\n.\r\n"},
      {"A: b\n\nbare LF\nno end", "A: b\r\n\r\nbare LF\r\nno end\r\n.\r\n"},
      {"cr only\rnext\r", "cr only\r\nnext\r\n.\r\n"},
      {".\r\n..two\r\n.x\n", "..\r\n...two\r\n..x\r\n.\r\n"},
      {"a\r\r\nb", "a\r\n\r\nb\r\n.\r\n"},
      {"", ".\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mail));
    EXPECT_EQ(Written({c.mail}), c.file);
    // Any cut into two pieces gives the same file (a CR LF or a line start may be cut).
    for (size_t cut = 0; cut <= c.mail.size(); ++cut) {
      EXPECT_EQ(Written({c.mail.substr(0, cut), c.mail.substr(cut)}), c.file) << "cut at " << cut;
    }
  }
}

}  // namespace
