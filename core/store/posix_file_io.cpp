// The real file system behind FileIo.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/store/file_io.h"

namespace store {
namespace {

// Maps each FileIo call onto one POSIX call. Reads and writes pass an explicit offset
// (pread/pwrite), so they neither use nor move the descriptor's file position.
class PosixFileIo final : public FileIo {
 public:
  int Open(const std::string& path, int flags, int mode) override {
    int fd;
    do {
      // O_CLOEXEC is added to every open so descriptors are not inherited across exec; an open
      // interrupted by a signal (EINTR) is retried.
      fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
  }

  void Close(int fd) override { ::close(fd); }

  int64_t Read(int fd, void* data, size_t size, int64_t offset) override {
    ssize_t got;
    do {
      got = ::pread(fd, data, size, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    // May be fewer bytes than asked, 0 at end of file, or -1 with errno set.
    return got;
  }

  bool Write(int fd, const void* data, size_t size, int64_t offset) override {
    const char* bytes = static_cast<const char*>(data);
    // pwrite may write only part, so bytes, size and offset advance until all is written. A zero
    // return would loop forever, so it is reported as ENOSPC.
    while (size > 0) {
      const ssize_t put = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (put == 0) {
        errno = ENOSPC;
        return false;
      }
      bytes += put;
      size -= static_cast<size_t>(put);
      offset += put;
    }
    return true;
  }

  bool Sync(int fd) override { return ::fsync(fd) == 0; }

  bool Truncate(int fd, int64_t length) override {
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
  }

  int64_t Size(int fd) override {
    struct stat info;
    if (::fstat(fd, &info) != 0) return -1;
    return info.st_size;
  }

  bool Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }

  bool Remove(const std::string& path) override {
    // A file that is already absent counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  }

  bool SyncDirectory(const std::string& path) override {
    // Syncing the directory makes a rename or creation inside it reach the disk.
    const int fd = Open(path, O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  }

  bool MakeDirectory(const std::string& path) override {
    // An existing directory counts as success; an existing non-directory at that path fails.
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    struct stat info;
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  bool IsRegularFile(const std::string& path) override {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }
};

}  // namespace

// One process-wide instance, built on first use.
FileIo& SystemFileIo() {
  static PosixFileIo io;
  return io;
}

}  // namespace store
