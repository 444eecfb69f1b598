// Receiving mail into the inbox through the download file "hostmail.$$$" of the home
// directory, so that no mail is lost or stored twice when a receive is cut short.
#pragma once

#include <string>

#include "core/store/file_io.h"
#include "core/transport/receive_journal.h"

namespace store {
class MailFolder;
}

namespace mirl {

class MailboxSource;

class MailReceiver {
 public:
  enum class Error {
    kNone,
    kJournal,       // the receive record could not be written
    kDownloadFile,  // the download file could not be read or put together
    kAppend,        // the inbox did not take the download file; the file is kept
    kPending,       // a download that is not yet in the inbox would be overwritten
  };

  // `home_dir` is the home directory in use (CP932).
  explicit MailReceiver(std::string home_dir, store::FileIo& io = store::SystemFileIo());

  // "HOME/hostmail.$$$" (CP932).
  static std::string DownloadPath(const std::string& home_dir);

  // Appends what an interrupted receive downloaded but did not get into the inbox. False
  // when it still cannot be appended; the next download must then wait (see error()).
  bool FinishInterruptedAppend(store::MailFolder& inbox);
  // Fetches the waiting mail into the download file; the source's result. Mail that an
  // interrupted download left in the file is kept with the new mail, once.
  int Download(MailboxSource& source, bool delete_after, int read_mode, int* waiting_after);
  // Appends the download file to the open inbox, exactly once. On failure the file stays
  // and the next receive appends it before downloading anything. Only what a successful
  // Download of this receive brought is appended.
  bool AppendDownload(store::MailFolder& inbox);

  Error error() const { return error_; }
  // Messages (complete ones) in the download file; -1 when it cannot be read.
  int DownloadedMessages();

 private:
  bool Fail(Error error);
  // Puts the mail of a download cut short (kept as the side file) together with the
  // download file: the side file's messages that the download file does not hold come
  // first. The side file is gone afterwards.
  bool MergeKeptDownload();
  bool AlreadyAppended(store::MailFolder& inbox, int messages);

  std::string home_dir_;
  store::FileIo& io_;
  std::string download_path_;  // CP932
  std::string download_native_;
  std::string kept_native_;   // a cut-short download, kept for merging
  std::string merge_native_;  // the merged file while it is written
  std::string directory_native_;
  ReceiveJournal journal_;
  Error error_ = Error::kNone;
  bool transferred_ = false;  // Download got the host's mail (possibly none)
};

}  // namespace mirl
