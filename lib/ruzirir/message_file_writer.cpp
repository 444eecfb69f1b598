#include "lib/ruzirir/message_file_writer.h"

#include <unistd.h>

#include <cstring>

namespace ruzirir {

MessageFileWriter::~MessageFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool MessageFileWriter::Open(const std::string& native_path) {
  path_ = native_path;
  file_ = std::fopen(native_path.c_str(), "wb");
  if (file_ == nullptr) return false;
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  at_line_start_ = true;
  after_cr_ = false;
  failed_ = false;
  return true;
}

bool MessageFileWriter::Put(std::string_view data) {
  if (!failed_ && std::fwrite(data.data(), 1, data.size(), file_) != data.size()) failed_ = true;
  return !failed_;
}

bool MessageFileWriter::Write(std::string_view data) {
  if (file_ == nullptr || failed_) return false;
  // Lines that already end in CR LF and do not start with "." are copied in one run; only
  // line starts, bare LFs and bare CRs cost extra work.
  const char* p = data.data();
  const char* const end = p + data.size();
  if (after_cr_) {
    after_cr_ = false;
    if (p < end && *p == '\n') ++p;  // the LF of a CR LF split between two pieces
  }
  const char* run = p;
  while (p < end) {
    if (at_line_start_) {
      at_line_start_ = false;
      if (*p == '.') {
        Put({run, static_cast<size_t>(p - run)});
        Put(".");
        run = p;
      }
    }
    const auto* newline =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* line_end = newline != nullptr ? newline : end;
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(line_end - p)));
    if (cr != nullptr && cr + 1 != newline) {
      // A CR of its own ends a line too (at the end of the piece, an LF may follow next).
      Put({run, static_cast<size_t>(cr - run)});
      Put("\r\n");
      p = run = cr + 1;
      at_line_start_ = true;
      after_cr_ = p == end;
      continue;
    }
    if (newline == nullptr) break;
    if (cr == nullptr) {
      Put({run, static_cast<size_t>(newline - run)});
      Put("\r\n");
      run = newline + 1;
    }
    p = newline + 1;
    at_line_start_ = true;
  }
  return Put({run, static_cast<size_t>(end - run)});
}

bool MessageFileWriter::EndMessage() {
  if (file_ == nullptr) return false;
  if (!at_line_start_) Put("\r\n");
  at_line_start_ = true;
  after_cr_ = false;
  return Put(".\r\n");
}

bool MessageFileWriter::Commit() {
  if (file_ == nullptr) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

void MessageFileWriter::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (std::FILE* empty = std::fopen(path_.c_str(), "wb")) std::fclose(empty);
}

}  // namespace ruzirir
