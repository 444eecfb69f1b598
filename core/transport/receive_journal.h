// The record of a receive in progress, kept beside the download file in the home directory,
// so that a receive cut short is completed by the next one: mail that reached the download
// file is appended to the inbox exactly once. See mail_receiver.cpp for the protocol.
#pragma once

#include <string>

#include "core/store/file_io.h"

namespace mirl {

class ReceiveJournal {
 public:
  enum class Stage {
    kNone,      // no receive in progress
    kTransfer,  // the host is writing the download file
    kAppend,    // the download file (complete) is being appended to the inbox
  };

  // Native paths of the record and of its temporary copy.
  ReceiveJournal(store::FileIo& io, std::string path, std::string temp_path, std::string directory);

  // What the record says; a record that cannot be read counts as kTransfer, the stage that
  // loses nothing when it is wrong.
  Stage Read(int* messages = nullptr);
  // Writes the record durably (temporary file, synced, renamed, directory synced).
  bool Write(Stage stage, int messages = 0);
  // Removes the record durably.
  bool Clear();

 private:
  store::FileIo& io_;
  std::string path_;
  std::string temp_path_;
  std::string directory_;
};

}  // namespace mirl
