// Helpers of the receive tests: a home directory of the test's own, a host kept in files
// (so that it outlives a receiving process that is killed), and a file layer that kills
// the process at its n-th change to the disk or fails the writes into folder files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/transport/mailbox_source.h"
#include "tests/support/change_watching_file_io.h"

namespace transport_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A mailbox whose mails are files of a directory. Transfer writes them into the download
// file as the host library does (the file complete and synced first, then the mails go
// from the host) and can kill the process at one of its stages.
class FileHost : public mirl::MailboxSource {
 public:
  enum class Stage { kNone, kHalfWritten, kWritten, kDeleted };
  explicit FileHost(std::string directory) : directory_(std::move(directory)) {}

  void Add(const std::string& subject);
  int Waiting() const;
  void KillAt(Stage stage) { kill_at_ = stage; }
  // The next transfer fails part-way, as a dropped connection does: the file is emptied
  // and the mails stay on the host.
  void FailNextTransfer() { fail_next_ = true; }
  // The next transfer writes the whole file but cannot tell whether the deletions happened
  // (the reply to QUIT lost, or a DELE refused): it fails and keeps the file, with the mails
  // gone from the host when `deleted`.
  void FailNextAfterWriting(bool deleted) {
    fail_after_writing_ = true;
    deleted_before_failing_ = deleted;
  }
  int transfers() const { return transfers_; }

  int Transfer(const std::string& path, bool delete_after, int read_mode,
               int* waiting_after) override;

 private:
  std::vector<std::string> Mails() const;
  void MaybeKill(Stage stage) const;

  std::string directory_;
  Stage kill_at_ = Stage::kNone;
  int transfers_ = 0;
  bool fail_next_ = false;
  bool fail_after_writing_ = false;
  bool deleted_before_failing_ = false;
  int next_number_ = 1000;  // names sort in the order the mails arrived
};

// The system's file layer; the n-th change (creating or truncating a file, write, sync,
// truncate, rename, removal, directory sync) kills the process before it happens. 0: never.
class KillingFileIo final : public test_support::ChangeWatchingFileIo {
 public:
  explicit KillingFileIo(int kill_at = 0) : kill_at_(kill_at) {}
  // Writes into files whose path holds `part` fail (a full disk); empty: none fail.
  void FailWritesTo(std::string part) { failing_part_ = std::move(part); }

 protected:
  bool Allow(Change change, const std::string& path) override;

 private:
  int kill_at_;
  int changes_ = 0;
  std::string failing_part_;
};

// The subjects of the mails of a folder, in order.
std::vector<std::string> FolderSubjects(const std::string& home, const std::string& folder);
std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& data);

}  // namespace transport_test
