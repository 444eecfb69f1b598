// Buffered writing at a file position through FileIo; remembers the first failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/file_io.h"

namespace store {

class FileWriter {
 public:
  FileWriter(FileIo& io, int fd, int64_t offset);

  bool Append(std::string_view data);
  // Writes a line that ends in "\n" with CR LF, as lines are kept on disk.
  bool AppendLine(std::string_view line);
  bool Flush();
  // The file position the next byte goes to.
  int64_t offset() const { return offset_ + static_cast<int64_t>(buffer_.size()); }
  bool failed() const { return failed_; }
  int fd() const { return fd_; }

 private:
  FileIo& io_;
  int fd_;
  int64_t offset_;  // file position of buffer_[0]
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace store
