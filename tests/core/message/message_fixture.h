// A temporary home directory with one folder written by the test, opened in a MailFolder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/mail_folder.h"

namespace message_test {

// Message text with "\n" line ends as the folder file holds it (CR LF on disk).
std::string OnDisk(std::string_view text);

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the folder "test" from whole messages (header, blank line, body; "\n" line
  // ends, the end line "." is added) and opens it.
  store::MailFolder& OpenFolder(const std::vector<std::string>& messages);
  // The same from the raw text of a folder file ("\n" line ends).
  store::MailFolder& OpenRawFolder(std::string_view text);
  // Byte offset on disk of the first occurrence of `text` (given with "\n" line ends) in
  // the folder file, plus its length: the offset just after it.
  int64_t OffsetAfter(std::string_view text) const;

  std::string home_;
  std::string disk_text_;
  std::unique_ptr<store::MailFolder> folder_;
};

}  // namespace message_test
