#include "lib/ruzirir/message_file_writer.h"

#include <unistd.h>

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
  // Copies runs of ordinary bytes at once; stops only at line ends and line starts.
  size_t run = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') {
        run = i + 1;  // the LF of a CR LF already written
        continue;
      }
    }
    if (at_line_start_) {
      at_line_start_ = false;
      if (c == '.') {
        Put(data.substr(run, i - run));
        Put(".");
        run = i;
      }
    }
    if (c == '\r' || c == '\n') {
      Put(data.substr(run, i - run));
      Put("\r\n");
      run = i + 1;
      at_line_start_ = true;
      after_cr_ = c == '\r';
    }
  }
  return Put(data.substr(run));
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
