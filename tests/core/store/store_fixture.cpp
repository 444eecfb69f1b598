/*
 * Implements the store tests' helpers: a temporary home made with mkdtemp and removed recursively
 * on destruction, whole-file read and write, and a pair of functions that read and write a folder
 * as its two files. ReadConsistentFolder cuts the folder file at each ".\r\n" line and pairs each
 * message, in order, with the next 4-byte entry of the index file; WriteFolder lays messages end
 * to end and encodes each start offset ORed with its marks. FaultyFileIo counts changes passed to
 * it through its base class's two hooks and, at the fault_at_-th one, refuses it with errno set or
 * raises SIGKILL.
 */
#include "store_fixture.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/store/index_entry.h"

namespace store_test {

// An unset or empty TMPDIR falls back to /tmp; mkdtemp fills in the X's in place, so pattern then
// holds the created path.
TempHome::TempHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mirl-store-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
  // Only FORDER is made here; the IDX directory is left to the code under test or to WriteFolder.
  std::filesystem::create_directories(path_ + "/FORDER");
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempHome::~TempHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempHome::SideFiles() const {
  std::vector<std::string> names;
  std::error_code ignored;
  // With the error_code form, a missing IDX directory yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(path_ + "/IDX", ignored)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".IDX")) names.push_back(name);
  }
  return names;
}

// A file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteWhole(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string StoredMessage(const std::string& subject, const std::string& body) {
  return "From: a@example.com\r\nSubject: " + subject + "\r\n\r\n" + body + "\r\n.\r\n";
}

std::vector<StoredMail> ReadConsistentFolder(const TempHome& home, const std::string& name) {
  const std::string folder = ReadWhole(home.FolderFile(name));
  const std::string index = ReadWhole(home.IndexFile(name));
  std::vector<StoredMail> mails;
  // Each index entry is 4 bytes, so a size that is not a multiple of 4 means a partly written
  // entry.
  EXPECT_EQ(index.size() % 4, 0u) << "torn index entry";
  size_t start = 0;
  size_t entry = 0;
  for (size_t at = 0; at < folder.size();) {
    const size_t end = folder.find('\n', at);
    const size_t next = end == std::string::npos ? folder.size() : end + 1;
    // Only a line that is exactly ".\r\n" ends a message; a stuffed "..\r\n" or a bare ".\n" does
    // not.
    if (folder.compare(at, next - at, ".\r\n") == 0) {
      if (entry * 4 + 4 > index.size()) {
        ADD_FAILURE() << "message at " << start << " has no index entry";
        return mails;
      }
      const store::IndexEntry value =
          store::DecodeIndexEntry(reinterpret_cast<const unsigned char*>(index.data()) + entry * 4);
      // Each entry's offset must be the byte where its message starts: 0 for the first, the first
      // message's length for the second.
      EXPECT_EQ(store::EntryOffset(value), start) << "entry " << entry;
      mails.push_back({folder.substr(start, next - start), store::EntryMarks(value)});
      ++entry;
      start = next;
    }
    at = next;
  }
  EXPECT_EQ(start, folder.size()) << "text after the last end line";
  EXPECT_EQ(entry * 4, index.size()) << "index entries without messages";
  return mails;
}

bool FaultyFileIo::Allow(Change change, const std::string&) {
  // Creating a file is not counted: the fault lands on the write that follows.
  if (change == Change::kCreate || ++changes_ != fault_at_) return true;
  if (mode_ == Mode::kCrash) ::raise(SIGKILL);
  errno = error_;
  return false;
}

bool FaultyFileIo::AllowWrite(int fd, const void* data, size_t size, int64_t offset) {
  if (++changes_ != fault_at_) return true;
  // A full disk takes part of the data before it refuses the rest; a crash leaves it too.
  System().Write(fd, data, size / 2, offset);
  if (mode_ == Mode::kCrash) ::raise(SIGKILL);
  errno = error_;
  return false;
}

}  // namespace store_test

namespace store_test {

void WriteFolder(const TempHome& home, const std::string& name,
                 const std::vector<StoredMail>& mails) {
  std::filesystem::create_directories(home.path() + "/IDX");
  std::string folder;
  std::string index;
  for (const StoredMail& mail : mails) {
    unsigned char entry[4];
    // The offset is the folder's length before this message is added, and the marks are ORed into
    // the same 32-bit value.
    store::EncodeIndexEntry(static_cast<uint32_t>(folder.size()) | mail.marks, entry);
    index.append(reinterpret_cast<const char*>(entry), 4);
    folder += mail.text;
  }
  WriteWhole(home.FolderFile(name), folder);
  WriteWhole(home.IndexFile(name), index);
}

}  // namespace store_test
