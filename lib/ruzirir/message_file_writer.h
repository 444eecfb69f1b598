// Writes mails into a message file as they stream in: CR LF line ends, dot-stuffed
// lines, a "." line after each mail. Memory does not grow with the mail's size.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ruzirir {

class MessageFileWriter {
 public:
  MessageFileWriter() = default;
  ~MessageFileWriter();
  MessageFileWriter(const MessageFileWriter&) = delete;
  MessageFileWriter& operator=(const MessageFileWriter&) = delete;

  // Creates (or empties) the file at the native path.
  bool Open(const std::string& native_path);
  // Part of the current mail, unstuffed, in any line-end convention.
  bool Write(std::string_view data);
  // Ends the current mail with its "." line.
  bool EndMessage();
  // Flushes and syncs the file to disk, then closes it. Only a true result means the
  // mails are safe.
  bool Commit();
  // Gives up: closes the file and leaves it empty.
  void Abandon();

 private:
  bool Put(std::string_view data);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool at_line_start_ = true;
  bool after_cr_ = false;
  bool failed_ = false;
};

}  // namespace ruzirir
