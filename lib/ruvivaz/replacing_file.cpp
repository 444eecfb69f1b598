/*
 * Replaces a destination file by writing a uniquely named file beside it and renaming that over
 * the destination in Commit. Open must come first, then any number of Writes, then Commit. If any
 * step fails, or the object is destroyed before a successful Commit, Discard closes and unlinks
 * the partial file. failed_ makes one write error stick, so later Writes and Commit refuse.
 */
#include "lib/ruvivaz/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace ruvivaz::detail {

ReplacingFile::ReplacingFile(std::string destination) : destination_(std::move(destination)) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open() {
  // The counter is shared by every instance in the process, and with the pid it keeps names apart.
  // O_EXCL turns a collision into EEXIST, which moves on to the next name, for at most 100 tries.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path_ =
        destination_ + ".part" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // 0666 lets the umask decide, as for any new file; an existing destination's mode is
    // copied below.
    const int fd = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      temp_path_.clear();
      return false;
    }
    struct stat existing {};
    // Only a regular file's permission bits are copied; for a missing destination the new file
    // keeps its umask-based mode.
    if (stat(destination_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
      fchmod(fd, existing.st_mode & 07777);
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      close(fd);
      unlink(temp_path_.c_str());
      temp_path_.clear();
      return false;
    }
    return true;
  }
  temp_path_.clear();
  return false;
}

bool ReplacingFile::Write(std::string_view data) {
  if (file_ == nullptr || failed_) return false;
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file_) != data.size())
    failed_ = true;
  return !failed_;
}

bool ReplacingFile::Commit() {
  if (file_ == nullptr || failed_) return false;
  // The data is flushed and synced before rename makes it visible. fclose runs even when those
  // steps failed, so the stream is never leaked.
  bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  // rename swaps the file in one step. On any failure the destination stays untouched and Discard
  // removes the partial file.
  if (ok && std::rename(temp_path_.c_str(), destination_.c_str()) == 0) {
    temp_path_.clear();
    return true;
  }
  failed_ = true;
  Discard();
  return false;
}

void ReplacingFile::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    temp_path_.clear();
  }
}

}  // namespace ruvivaz::detail
