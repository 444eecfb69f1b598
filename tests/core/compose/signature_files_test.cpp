// Signature files in the home directory.
#include "core/compose/signature_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compose_fixture.h"

namespace compose {
namespace {

using compose_test::ComposeTest;

class SignatureFilesTest : public ComposeTest {};

// Only files whose names end in ".sig", in any case, are listed, and names are sorted by byte, so
// "OLD.SIG" comes before the lower-case names. "sig", ".sig", "notes.txt" and the directory
// "dir.sig" are left out. A UTF-8 file name is listed in CP932, and a missing directory gives an
// empty list.
TEST_F(SignatureFilesTest, ListsOnlySignatureFiles) {
  for (const char* name : {"work.sig", "default.sig", "OLD.SIG", "notes.txt", "sig", ".sig"})
    std::ofstream(home_ + "/" + name) << "x\n";
  std::ofstream(home_ + "/\xE7\xBD\xB2\xE5\x90\x8D.sig") << "\x8F\x90\x96\xBC\n";  // 署名.sig
  std::filesystem::create_directory(home_ + "/dir.sig");
  // Names as the program uses them, in CP932.
  const std::string signature_name = "\x8F\x90\x96\xBC.sig";
  EXPECT_EQ(ListSignatures(home_),
            (std::vector<std::string>{"OLD.SIG", "default.sig", "work.sig", signature_name}));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadSignature(SignaturePath(home_, signature_name), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"\x8F\x90\x96\xBC"});
  EXPECT_TRUE(ListSignatures(dir_.File("missing")).empty());
}

// WriteSignature turns CR LF into "\n" and ends the last line. ReadSignature returns lines without
// their ends, including a 3000-byte line, whole.
TEST_F(SignatureFilesTest, WrittenLinesReadBackWholeWhateverTheirLength) {
  const std::string long_line(3000, 'a');
  const std::string text =
      "--\r\n\x8E\x52\x93\x63 \x91\xBE\x98\x59\r\n" + long_line + "\r\n\r\nend";
  ASSERT_TRUE(WriteSignature(home_, "default.sig", text));
  EXPECT_EQ(ReadFile(home_ + "/default.sig"),
            "--\n\x8E\x52\x93\x63 \x91\xBE\x98\x59\n" + long_line + "\n\nend\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadSignature(SignaturePath(home_, "default.sig"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"--", "\x8E\x52\x93\x63 \x91\xBE\x98\x59", long_line,
                                             "", "end"}));

  // Written again shorter: the file holds the new text only.
  ASSERT_TRUE(WriteSignature(home_, "default.sig", "short"));
  ASSERT_TRUE(ReadSignature(SignaturePath(home_, "default.sig"), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"short"});
  // Reading a missing file fails and leaves lines empty rather than holding the previous read.
  EXPECT_FALSE(ReadSignature(SignaturePath(home_, "none.sig"), lines));
  EXPECT_TRUE(lines.empty());
}

// Deleting a file that is already gone still succeeds. An empty name, ".", "..", or any name with
// a path part is refused by all three functions, and nothing is written outside the home
// directory.
TEST_F(SignatureFilesTest, DeletesAndRefusesNamesOutsideTheHomeDirectory) {
  ASSERT_TRUE(WriteSignature(home_, "work.sig", "x"));
  EXPECT_TRUE(DeleteSignature(home_, "work.sig"));
  EXPECT_FALSE(std::filesystem::exists(home_ + "/work.sig"));
  EXPECT_TRUE(DeleteSignature(home_, "work.sig"));  // already gone

  for (const char* name : {"../escape.sig", "sub/x.sig", "", ".", ".."}) {
    EXPECT_FALSE(IsUsableSignatureName(name)) << name;
    EXPECT_FALSE(WriteSignature(home_, name, "x")) << name;
    EXPECT_FALSE(DeleteSignature(home_, name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("escape.sig")));
}

}  // namespace
}  // namespace compose
