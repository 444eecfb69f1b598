/*
 * Owns one scratch file by its path, with an empty path meaning no file is held. Create removes
 * any held file before making a new one. Write reopens the path with truncation and writes until
 * every byte is out. Remove unlinks the file and clears the path, and the destructor and move
 * assignment call it first.
 */
#include "core/compose/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"

namespace compose {

TempFile::~TempFile() { Remove(); }

TempFile::TempFile(TempFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

bool TempFile::Create(std::string_view prefix) {
  Remove();
  path_ = platform::CreateTempFile(prefix);
  return is_created();
}

bool TempFile::Write(std::string_view data) {
  if (!is_created()) return false;
  const int fd = ::open(platform::NativePath(path_).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = true;
  while (!data.empty()) {
    const ssize_t count = ::write(fd, data.data(), data.size());
    // A write interrupted by a signal is retried, and a zero count counts as failure so the loop
    // cannot spin.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    data.remove_prefix(static_cast<size_t>(count));
  }
  return ::close(fd) == 0 && written;
}

void TempFile::Remove() {
  if (path_.empty()) return;
  ::unlink(platform::NativePath(path_).c_str());
  path_.clear();
}

}  // namespace compose
