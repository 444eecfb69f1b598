/*
 * Gathers bytes in buffer_ and writes them at offset_ once 256 KiB have piled up or on Flush;
 * after one failed write, every later call returns false and writes nothing.
 */
#include "core/store/file_writer.h"

namespace store {
namespace {

constexpr size_t kFlushBytes = 256 * 1024;

}  // namespace

FileWriter::FileWriter(FileIo& io, int fd, int64_t offset) : io_(io), fd_(fd), offset_(offset) {}

bool FileWriter::Append(std::string_view data) {
  if (failed_) return false;
  buffer_.append(data);
  return buffer_.size() < kFlushBytes || Flush();
}

bool FileWriter::AppendLine(std::string_view line) {
  // Drops one trailing "\n", so each line ends in exactly one CR LF whether or not it had one.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (failed_) return false;
  buffer_.append(line);
  buffer_.append("\r\n");
  return buffer_.size() < kFlushBytes || Flush();
}

bool FileWriter::Flush() {
  if (failed_) return false;
  if (buffer_.empty()) return true;
  if (!io_.Write(fd_, buffer_.data(), buffer_.size(), offset_)) {
    failed_ = true;
    return false;
  }
  offset_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
  return true;
}

}  // namespace store
