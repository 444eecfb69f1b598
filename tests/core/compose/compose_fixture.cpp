/*
 * Test fixture for composing mail. Each test gets a temporary home with a FORDER directory,
 * settings that point at it, and TZ pinned to JST-9, which TearDown restores or unsets. OpenFolder
 * writes messages to disk in folder form and opens them through MailFolder, and FolderText reads a
 * folder back with every CR removed.
 */
#include "compose_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lib/platform/file_name.h"

namespace compose_test {

void ComposeTest::SetUp() {
  ASSERT_FALSE(dir_.path().empty());
  if (const char* tz = std::getenv("TZ")) {
    had_tz_ = true;
    saved_tz_ = tz;
  }
  // Pinned so that local times come out at UTC+9 whatever the machine's zone; tzset makes the
  // change take effect.
  setenv("TZ", "JST-9", 1);
  tzset();
  home_ = dir_.File("home");
  std::filesystem::create_directories(home_ + "/FORDER");
  settings_ = mirl::Settings(dir_.File("registry.reg"));
  settings_.SetUserName("taro");
  settings_.SetMailAdr("taro@example.jp");
  settings_.SetHomeDir(home_);
}

void ComposeTest::TearDown() {
  folder_.reset();
  if (had_tz_) {
    setenv("TZ", saved_tz_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

store::MailFolder& ComposeTest::OpenFolder(const std::vector<std::string>& messages,
                                           const std::string& name) {
  folder_.reset();
  std::string disk;
  for (const std::string& message : messages) {
    // A line of '.' is written after each message, and each LF becomes CR LF on disk.
    for (char c : message + ".\n") {
      if (c == '\n') disk.push_back('\r');
      disk.push_back(c);
    }
  }
  std::ofstream(platform::NativePath(home_ + "/FORDER/" + name), std::ios::binary) << disk;
  // Any index left from an earlier write of this folder name is deleted before the new folder is
  // opened.
  std::filesystem::remove(platform::NativePath(home_ + "/IDX/" + name + ".IDX"));
  folder_ = std::make_unique<store::MailFolder>(home_);
  EXPECT_TRUE(folder_->OpenFolder(name));
  return *folder_;
}

std::string ComposeTest::FolderText(const std::string& name) const {
  std::string text = ReadFile(platform::NativePath(home_ + "/FORDER/" + name));
  // Dropping CR lets tests compare the folder against plain LF text.
  std::erase(text, '\r');
  return text;
}

std::string ComposeTest::WriteFile(const std::string& name, std::string_view content) const {
  const std::string path = dir_.File(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string ComposeTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace compose_test
