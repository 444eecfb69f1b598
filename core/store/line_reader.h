// Reads a folder file or any other message file line by line. A line is returned whole,
// whatever its length, and always ends in a single "\n": the CR of a CR LF pair is dropped
// (a lone LF is accepted too). Positions are byte offsets in the file as it is on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/file_io.h"

namespace store {

class LineReader {
 public:
  explicit LineReader(FileIo& io = SystemFileIo());
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens a file by its CP932 path, read-only; the reader owns it.
  bool OpenFile(const std::string& cp932_path);
  // Reads from a descriptor the caller keeps open (and closes).
  void Attach(int fd);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // One whole line into `line`; false at end of file (or on a read error, see failed()).
  bool ReadLine(std::string& line);
  // One header field with its continuation lines joined: their leading blanks are removed
  // and nothing is put between the parts. A blank line ("\n") is returned as it is.
  bool ReadHeaderLine(std::string& line);

  int64_t Tell() const { return buffer_start_ + static_cast<int64_t>(buffer_pos_); }
  void Seek(int64_t offset);
  // True when a read error ended reading early.
  bool failed() const { return failed_; }

 private:
  bool Fill();

  FileIo& io_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool failed_ = false;
  std::vector<char> buffer_;
  int64_t buffer_start_ = 0;  // file offset of buffer_[0]
  size_t buffer_pos_ = 0;
  size_t buffer_end_ = 0;
};

}  // namespace store
