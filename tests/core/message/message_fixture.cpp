/*
 * Gives each message test a throwaway home directory and a folder file written from test text.
 * OnDisk turns every "\n" into CR LF. OpenRawFolder writes that form to FORDER/test, keeps it in
 * disk_text_ and opens a fresh MailFolder on the home, so OffsetAfter can turn test text into byte
 * offsets in the exact file written. TearDown releases the folder before removing the home.
 */
#include "message_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace message_test {

std::string OnDisk(std::string_view text) {
  std::string disk;
  // The extra size/16 bytes are only a guess at how many CRs will be added; more line ends just
  // make the string grow.
  disk.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') disk.push_back('\r');
    disk.push_back(c);
  }
  return disk;
}

void FolderTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "message-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so on success pattern names the new directory.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  home_ = pattern;
  std::filesystem::create_directories(home_ + "/FORDER");
}

void FolderTest::TearDown() {
  folder_.reset();
  std::error_code error;
  std::filesystem::remove_all(home_, error);
}

store::MailFolder& FolderTest::OpenFolder(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) text += message + ".\n";
  return OpenRawFolder(text);
}

store::MailFolder& FolderTest::OpenRawFolder(std::string_view text) {
  // The previous MailFolder is released and IDX is removed first, so no index built from an
  // earlier file is present when the new folder opens.
  folder_.reset();
  std::filesystem::remove_all(home_ + "/IDX");
  disk_text_ = OnDisk(text);
  std::ofstream(home_ + "/FORDER/test", std::ios::binary) << disk_text_;
  folder_ = std::make_unique<store::MailFolder>(home_);
  EXPECT_TRUE(folder_->OpenFolder("test"));
  return *folder_;
}

int64_t FolderTest::OffsetAfter(std::string_view text) const {
  const std::string disk = OnDisk(text);
  // Only the first match counts. For example, "a\n" becomes "a\r\n"; if it is found at byte 10,
  // the result is 10 + 3 = 13.
  const size_t at = disk_text_.find(disk);
  EXPECT_NE(at, std::string::npos) << text;
  return static_cast<int64_t>(at + disk.size());
}

}  // namespace message_test
