// The file operations the store performs, behind one small interface so that a test can make
// the n-th write, sync, truncate or rename fail (or end the process there) and check what is
// left on disk. Paths here are native (UTF-8) paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace store {

class FileIo {
 public:
  virtual ~FileIo() = default;

  // open(2) flags and mode; -1 with errno set on failure.
  virtual int Open(const std::string& path, int flags, int mode) = 0;
  virtual void Close(int fd) = 0;
  // Reads up to `size` bytes at `offset`; the count read, 0 at end of file, -1 on error.
  virtual int64_t Read(int fd, void* data, size_t size, int64_t offset) = 0;
  // Writes all `size` bytes at `offset`; false when not all of them could be written.
  virtual bool Write(int fd, const void* data, size_t size, int64_t offset) = 0;
  virtual bool Sync(int fd) = 0;
  virtual bool Truncate(int fd, int64_t length) = 0;
  // -1 on error.
  virtual int64_t Size(int fd) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // True also when the file did not exist.
  virtual bool Remove(const std::string& path) = 0;
  // Makes the entries of a directory (creations, renames, removals) durable.
  virtual bool SyncDirectory(const std::string& path) = 0;
  // True when the directory exists afterwards.
  virtual bool MakeDirectory(const std::string& path) = 0;
  virtual bool IsRegularFile(const std::string& path) = 0;
};

// The real file system.
FileIo& SystemFileIo();

}  // namespace store
