// Why the last operation of a MailFolder failed.
#pragma once

namespace store {

enum class FolderError {
  kNone,
  kNotOpen,      // no folder is open
  kBadArgument,  // message number out of range, unusable folder name, copy onto itself
  kIo,           // a file could not be opened, read, written or synced
  kTooLarge,     // the folder file is or would grow past what index offsets can address
  kBadMessage,   // the message has no end line (the index does not match the folder file)
};

}  // namespace store
