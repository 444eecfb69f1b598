// A temporary home directory and settings hive for the composition tests, local time fixed
// to Japan (no daylight saving), and helpers to write folders and read them back.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "tests/lib/platform/scratch_dir.h"

namespace compose_test {

// 2026-12-12 21:05:09 in Japan (a Saturday).
inline constexpr std::time_t kNow = 1797077109;

class ComposeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Folder names are CP932. Writes the folder `name` from whole messages (header, blank line, body;
  // "\n" line ends; the end line "." is added) and opens it.
  store::MailFolder& OpenFolder(const std::vector<std::string>& messages,
                                const std::string& name = "test");
  // The folder file `name` as it is on disk, CR LF turned back into "\n".
  std::string FolderText(const std::string& name) const;
  // Writes a file in the scratch directory and returns its path.
  std::string WriteFile(const std::string& name, std::string_view content) const;
  static std::string ReadFile(const std::string& path);

  testing_support::ScratchDir dir_;
  std::string home_;
  mirl::Settings settings_;
  std::unique_ptr<store::MailFolder> folder_;

 private:
  std::string saved_tz_;
  bool had_tz_ = false;
};

}  // namespace compose_test
