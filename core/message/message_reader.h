// Reads one message of the open folder line by line and never past its end line, so a
// message whose header or body is cut short cannot pull a reader into the next message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/index_entry.h"
#include "core/store/mail_folder.h"

namespace message {

class MessageReader {
 public:
  explicit MessageReader(store::MailFolder& folder) : folder_(folder) {}

  // Positions on the first line of message m; false when the folder has no message m.
  bool SeekMessage(int m);
  // Takes the message offsets from `entries` (the folder's whole index, read at once by
  // MailFolder::ReadEntries) instead of one index read per message; nullptr goes back to
  // the index. The entries must stay unchanged while they are in use.
  void UseEntries(const std::vector<store::IndexEntry>* entries) { entries_ = entries; }
  // Positions on the first body line of message m. When the header has no blank line
  // before the end line, the whole message counts as body.
  bool SeekToBody(int m);
  // Positions at a byte offset inside message m (after SeekMessage(m)); false when the
  // offset lies outside that message.
  bool SeekWithin(int64_t offset);

  // The next line, ending in "\n"; false at the message's end line or the end of file.
  bool ReadLine(std::string& line);
  // The next header field with its continuation lines joined (leading blanks removed,
  // nothing inserted); the blank line comes back as "\n". False as ReadLine. With
  // `keep_blank`, as a header value is read: the blanks that began a continuation line
  // become one, so words of Western text stay apart (none between two encoded words).
  bool ReadHeaderLine(std::string& line, bool keep_blank = false);

  // Offset in the folder file of the next line to be read.
  int64_t Tell() const { return has_pending_ ? pending_offset_ : folder_.reader().Tell(); }
  // True once the end line (or the end of the file) has been read.
  bool ended() const { return ended_; }
  // True when reading stopped at the message's end line (not at the end of the file).
  bool saw_end_line() const { return saw_end_line_; }

 private:
  bool Position(int m);
  // One raw line of the message, or false at its end (the end line is consumed).
  bool NextLine(std::string& line);

  store::MailFolder& folder_;
  const std::vector<store::IndexEntry>* entries_ = nullptr;
  int message_ = -1;
  int64_t message_start_ = 0;
  bool ended_ = true;
  bool saw_end_line_ = false;
  // One line read ahead by ReadHeaderLine to see whether it continues the field.
  bool has_pending_ = false;
  std::string pending_;
  int64_t pending_offset_ = 0;
};

}  // namespace message
