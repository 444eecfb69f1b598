// The record of one change to a folder's two files, kept beside the index while the change
// is made, so that a change cut short (process killed, power lost, write failed) is undone
// or completed the next time the folder is opened. See mail_folder.cpp for the protocol.
#pragma once

#include <cstdint>
#include <functional>

#include "core/store/file_io.h"
#include "core/store/file_writer.h"
#include "core/store/folder_paths.h"

namespace store {

struct JournalRecord {
  enum class Kind : uint32_t {
    // Messages are being appended: undo by cutting both files back to their lengths.
    kAppend = 1,
    // The files are being cut at folder_length / index_length and the saved tails written
    // there: completed by writing the tails again.
    kReplaceTail = 2,
  };
  // kAppend flags.
  static constexpr uint32_t kFolderCreated = 1;  // undo removes the folder file
  static constexpr uint32_t kIndexCreated = 2;   // undo removes the index file
  static constexpr uint32_t kNoIndex = 4;        // the index is not touched

  Kind kind = Kind::kAppend;
  uint32_t flags = 0;
  int64_t folder_length = 0;
  int64_t index_length = 0;
  // kReplaceTail: the saved index tail, then the saved folder tail, follow the header.
  int64_t index_tail_bytes = 0;
  int64_t folder_tail_bytes = 0;
};

class FolderJournal {
 public:
  FolderJournal(FileIo& io, const FolderPaths& paths) : io_(io), paths_(paths) {}

  // Writes the record and whatever `write_tails` adds after it, makes it durable and only
  // then gives it its name: from here on the change is undone or completed after a crash.
  bool Commit(const JournalRecord& record,
              const std::function<bool(FileWriter&)>& write_tails = nullptr);
  // Undoes (kAppend) or completes (kReplaceTail) the committed change and syncs the files.
  bool Apply();
  // Removes the record once the files are durable; the change is then final.
  bool Finish();

  // At open: removes half-written side files and applies and finishes a committed record
  // left by an earlier process. False when the folder's files cannot be brought into order.
  static bool Recover(FileIo& io, const FolderPaths& paths);

 private:
  bool ReadCommitted();
  bool CopyTail(int journal_fd, int64_t from, int64_t bytes, int target_fd, int64_t to);

  FileIo& io_;
  const FolderPaths& paths_;
  JournalRecord record_;
};

}  // namespace store
