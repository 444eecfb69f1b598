// Shared helpers of the store tests: a temporary home directory, whole-file access, a
// folder's content as the disk holds it, and a file layer that fails or ends the process
// at a chosen write, sync, truncate, rename or removal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/change_watching_file_io.h"

namespace store_test {

// A fresh home directory under $TMPDIR with its FORDER directory; removed afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& path() const { return path_; }
  std::string FolderFile(const std::string& name) const { return path_ + "/FORDER/" + name; }
  std::string IndexFile(const std::string& name) const { return path_ + "/IDX/" + name + ".IDX"; }
  // Files of IDX other than index files (journals left behind).
  std::vector<std::string> SideFiles() const;

 private:
  std::string path_;
};

std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& data);
bool Exists(const std::string& path);

// A message as stored: header lines, a blank line, the body, the end line; CR LF.
std::string StoredMessage(const std::string& subject, const std::string& body = "text");

struct StoredMail {
  std::string text;  // the message's bytes, end line included
  uint32_t marks;    // kReadMark | kRepliedMark bits
};

// The folder as its files say, checked for consistency: every index entry starts a
// message, every message of the folder file has exactly one entry, in order. Adds a
// failure to the running test when they do not match.
std::vector<StoredMail> ReadConsistentFolder(const TempHome& home, const std::string& name);

// A file layer that counts the changes to the disk (writes, syncs, truncations, renames,
// removals, directory syncs) and, at the chosen one, fails it with `error` or (crash mode)
// ends the process with SIGKILL, after writing half of a write.
class FaultyFileIo final : public test_support::ChangeWatchingFileIo {
 public:
  enum class Mode { kFail, kCrash };
  FaultyFileIo(int fault_at, Mode mode, int error = 5 /* EIO */)
      : fault_at_(fault_at), mode_(mode), error_(error) {}

  int changes() const { return changes_; }
  bool fault_hit() const { return changes_ >= fault_at_; }

 protected:
  bool Allow(Change change, const std::string& path) override;
  bool AllowWrite(int fd, const void* data, size_t size, int64_t offset) override;

 private:
  int fault_at_;
  Mode mode_;
  int error_;
  int changes_ = 0;
};

}  // namespace store_test

namespace store_test {

// Writes a folder's two files directly: the messages one after another and one entry each.
void WriteFolder(const TempHome& home, const std::string& name,
                 const std::vector<StoredMail>& mails);

}  // namespace store_test
