#include "core/message/message_reader.h"

namespace message {

bool MessageReader::Position(int m) {
  has_pending_ = false;
  ended_ = true;
  saw_end_line_ = false;
  message_ = -1;
  if (folder_.GetName().empty() || m < 0 || m >= folder_.GetCount()) return false;
  if (entries_ != nullptr && static_cast<size_t>(m) < entries_->size()) {
    folder_.reader().Seek(store::EntryOffset((*entries_)[static_cast<size_t>(m)]));
  } else if (folder_.SeekMessage(m) < 0) {
    return false;
  }
  message_ = m;
  message_start_ = folder_.reader().Tell();
  ended_ = false;
  return true;
}

bool MessageReader::SeekMessage(int m) { return Position(m); }

bool MessageReader::SeekToBody(int m) {
  if (!Position(m)) return false;
  std::string line;
  while (NextLine(line)) {
    if (line == "\n") return true;
  }
  return Position(m);
}

bool MessageReader::SeekWithin(int64_t offset) {
  if (message_ < 0 || offset < message_start_) return false;
  // The next message's start bounds this one; the last message ends with the file.
  if (message_ + 1 < folder_.GetCount() &&
      offset >= static_cast<int64_t>(folder_.GetOffset(message_ + 1))) {
    return false;
  }
  has_pending_ = false;
  folder_.reader().Seek(offset);
  ended_ = saw_end_line_ = false;
  return true;
}

bool MessageReader::NextLine(std::string& line) {
  if (has_pending_) {
    has_pending_ = false;
    line.swap(pending_);
    return true;
  }
  if (ended_) return false;
  if (!folder_.ReadLine(line)) {
    ended_ = true;
    return false;
  }
  if (line == ".\n") {
    ended_ = saw_end_line_ = true;
    return false;
  }
  return true;
}

bool MessageReader::ReadLine(std::string& line) { return NextLine(line); }

bool MessageReader::ReadHeaderLine(std::string& line, bool keep_blank) {
  if (!NextLine(line)) return false;
  if (line == "\n") return true;
  for (;;) {
    const int64_t offset = Tell();
    if (!NextLine(pending_)) break;
    if (pending_[0] != ' ' && pending_[0] != '\t') {
      has_pending_ = true;
      pending_offset_ = offset;
      break;
    }
    const size_t text = pending_.find_first_not_of(" \t");
    line.pop_back();  // the "\n" of the part before
    // Words of Western text keep the blank that separated them; between two encoded
    // words it would be dropped by their decoding anyway, so none is put there.
    const std::string_view next(pending_.data() + (text == std::string::npos ? 0 : text),
                                text == std::string::npos ? 0 : pending_.size() - text);
    if (keep_blank && !next.empty() && next != "\n" &&
        !(line.ends_with("?=") && next.starts_with("=?"))) {
      line.push_back(' ');
    }
    line.append(pending_, text == std::string::npos ? pending_.size() : text);
  }
  return true;
}

}  // namespace message
