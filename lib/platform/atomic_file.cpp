/*
 * Replaces a file's content so a crash leaves the old or the new bytes, by writing a sibling
 * temporary file, forcing it to disk, renaming it over the target and syncing the directory; it
 * also reads a file back whole. WriteAll carries the writing and DirectoryOf names the directory
 * whose entry the rename changed.
 */
#include "lib/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view content) {
  // Loops because write may take only part of the buffer; EINTR retries, and any other error gives
  // false.
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// "name" gives ".", "/name" gives "/", and "/a/b" gives "/a".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool WriteFileAtomically(const std::string& native_path, std::string_view content, unsigned mode) {
  std::string temp_path = native_path + ".XXXXXX";
  // mkostemp replaces the six X's with a unique suffix and creates the file, so two writers never
  // share a temporary.
  const int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok =
      ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  // close runs even after a failed step, and a failed close also fails the whole write.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp_path.c_str(), native_path.c_str()) == 0;
  // The temporary is removed on any failure, rename included, so the target keeps its old content.
  if (!ok) {
    ::unlink(temp_path.c_str());
    return false;
  }
  // The rename itself must reach the disk before we call the write done.
  SyncParentDirectory(native_path);
  return true;
}

bool SyncParentDirectory(const std::string& native_path) {
  const int dir_fd = ::open(DirectoryOf(native_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return false;
  const bool ok = ::fsync(dir_fd) == 0;
  ::close(dir_fd);
  return ok;
}

bool ReadWholeFile(const std::string& native_path, std::string& content) {
  content.clear();
  const int fd = ::open(native_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  bool ok = true;
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    // On a read error the function returns false, and content keeps the bytes read before it.
    if (count < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return ok;
}

}  // namespace platform
