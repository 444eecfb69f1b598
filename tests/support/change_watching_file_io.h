// The system's file layer with a hook before every change to the disk, for tests that fail a
// chosen change (a full disk, an I/O error) or end the process there and then check what the
// disk holds. Reads pass through untouched.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/store/file_io.h"

namespace test_support {

class ChangeWatchingFileIo : public store::FileIo {
 public:
  enum class Change { kCreate, kWrite, kSync, kTruncate, kRename, kRemove, kSyncDirectory };

  int Open(const std::string& path, int flags, int mode) override {
    if ((flags & (O_CREAT | O_TRUNC)) != 0 && !Allow(Change::kCreate, path)) return -1;
    const int fd = System().Open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  void Close(int fd) override {
    paths_.erase(fd);
    System().Close(fd);
  }
  int64_t Read(int fd, void* data, size_t size, int64_t offset) override {
    return System().Read(fd, data, size, offset);
  }
  bool Write(int fd, const void* data, size_t size, int64_t offset) override {
    return AllowWrite(fd, data, size, offset) && System().Write(fd, data, size, offset);
  }
  bool Sync(int fd) override { return Allow(Change::kSync, PathOf(fd)) && System().Sync(fd); }
  bool Truncate(int fd, int64_t length) override {
    return Allow(Change::kTruncate, PathOf(fd)) && System().Truncate(fd, length);
  }
  int64_t Size(int fd) override { return System().Size(fd); }
  bool Rename(const std::string& from, const std::string& to) override {
    return Allow(Change::kRename, from) && System().Rename(from, to);
  }
  bool Remove(const std::string& path) override {
    return Allow(Change::kRemove, path) && System().Remove(path);
  }
  bool SyncDirectory(const std::string& path) override {
    return Allow(Change::kSyncDirectory, path) && System().SyncDirectory(path);
  }
  bool MakeDirectory(const std::string& path) override { return System().MakeDirectory(path); }
  bool IsRegularFile(const std::string& path) override { return System().IsRegularFile(path); }

 protected:
  // Before each change: false refuses it, and the call fails (with errno as the hook set it).
  virtual bool Allow(Change change, const std::string& path) = 0;
  // Before a write: by default the same question; a hook may write part of the data first.
  virtual bool AllowWrite(int fd, const void* /*data*/, size_t /*size*/, int64_t /*offset*/) {
    return Allow(Change::kWrite, PathOf(fd));
  }

  const std::string& PathOf(int fd) const {
    static const std::string kUnknown;
    const auto found = paths_.find(fd);
    return found == paths_.end() ? kUnknown : found->second;
  }
  static store::FileIo& System() { return store::SystemFileIo(); }

 private:
  std::map<int, std::string> paths_;
};

}  // namespace test_support
