/*
 * Reads a file through a 64 KiB buffer filled by reads at explicit offsets, so the position lives
 * wholly in buffer_start_ and buffer_pos_ and Seek never touches the descriptor. ReadLine scans
 * the buffer for LF and refills until one is found. ReadHeaderLine uses Tell and Seek to look one
 * line ahead.
 */
#include "core/store/line_reader.h"

#include <fcntl.h>

#include <cstring>

#include "lib/platform/file_name.h"

namespace store {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;

}  // namespace

LineReader::LineReader(FileIo& io) : io_(io) {}

LineReader::~LineReader() { Close(); }

bool LineReader::OpenFile(const std::string& cp932_path) {
  Close();
  const int fd = io_.Open(platform::NativePath(cp932_path), O_RDONLY, 0);
  if (fd < 0) return false;
  Attach(fd);
  // This is set after Attach, because Attach calls Close, which clears owns_fd_.
  owns_fd_ = true;
  return true;
}

void LineReader::Attach(int fd) {
  Close();
  fd_ = fd;
  Seek(0);
}

void LineReader::Close() {
  if (owns_fd_ && fd_ >= 0) io_.Close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  buffer_start_ = 0;
  buffer_pos_ = buffer_end_ = 0;
}

void LineReader::Seek(int64_t offset) {
  // Within the buffered block only the read position moves.
  if (offset >= buffer_start_ && offset <= buffer_start_ + static_cast<int64_t>(buffer_end_)) {
    buffer_pos_ = static_cast<size_t>(offset - buffer_start_);
  } else {
    buffer_start_ = offset;
    buffer_pos_ = buffer_end_ = 0;
  }
  failed_ = false;
}

bool LineReader::Fill() {
  if (fd_ < 0) return false;
  if (buffer_.size() != kBufferBytes) buffer_.resize(kBufferBytes);
  // After Seek empties the buffer, buffer_end_ is 0, so this reads at the sought offset.
  buffer_start_ += static_cast<int64_t>(buffer_end_);
  buffer_pos_ = buffer_end_ = 0;
  const int64_t got = io_.Read(fd_, buffer_.data(), buffer_.size(), buffer_start_);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  buffer_end_ = static_cast<size_t>(got);
  return got > 0;
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  if (fd_ < 0) return false;
  bool read_any = false;
  for (;;) {
    if (buffer_pos_ == buffer_end_ && !Fill()) break;
    const char* start = buffer_.data() + buffer_pos_;
    const size_t available = buffer_end_ - buffer_pos_;
    const void* newline = std::memchr(start, '\n', available);
    read_any = true;
    if (newline != nullptr) {
      const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - start);
      line.append(start, length);
      buffer_pos_ += length + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line.push_back('\n');
      return true;
    }
    line.append(start, available);
    buffer_pos_ = buffer_end_;
  }
  // With nothing read or a read error mid-line, the partial text in `line` is not returned as a
  // line.
  if (!read_any || failed_) return false;
  // A last line without its line end is still a line.
  line.push_back('\n');
  return true;
}

bool LineReader::ReadHeaderLine(std::string& line) {
  if (!ReadLine(line)) return false;
  if (line == "\n") return true;
  std::string next;
  for (;;) {
    const int64_t position = Tell();
    if (!ReadLine(next)) break;
    // ReadLine never yields an empty string, so next[0] exists, at least as the "\n".
    if (next[0] != ' ' && next[0] != '\t') {
      Seek(position);
      break;
    }
    const size_t text = next.find_first_not_of(" \t");
    // This drops the "\n" of the text so far; the continuation brings its own, so the joined field
    // still ends in one.
    line.pop_back();
    line.append(next, text == std::string::npos ? next.size() : text, std::string::npos);
  }
  return true;
}

}  // namespace store
