// MailReceiver: the download file and the receive record.
//
// The host library writes the download file and only once it is complete on disk counts
// its mail as received (deleting it on the host or remembering it as read). The record
// beside the file says how far a receive got:
//
// - "transfer" is written before the download starts. Found by the next receive, the
//   download was cut short: either before the library finished the file (its mail is
//   still waiting on the host and comes again) or after (it will not come again). The file
//   is therefore kept aside, the new download made, and the kept file's messages that the
//   new download does not hold again are put in front of it. Messages are compared by
//   their text. A new download that fails tells nothing, so the kept file waits for the
//   next one.
// - "append N" is written once the download file is complete, before it is appended.
//   The inbox's own journal makes the append all or nothing; the next receive looks
//   whether the inbox ends with the file's N messages and appends them when it does not.
//   Until that succeeds no new download overwrites the file.
// - No record: the last receive completed; the download file is left over and may go.
#include "core/transport/mail_receiver.h"

#include <fcntl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/store/file_writer.h"
#include "core/store/folder_paths.h"
#include "core/store/line_reader.h"
#include "core/store/mail_folder.h"
#include "core/transport/mailbox_source.h"
#include "lib/platform/file_name.h"

namespace mirl {
namespace {

constexpr char kDownloadName[] = "hostmail.$$$";
constexpr char kKeptName[] = "hostmail.$$1";
constexpr char kMergeName[] = "hostmail.$$2";
constexpr char kJournalName[] = "hostmail.jnl";
constexpr char kJournalTempName[] = "hostmail.jn~";
constexpr std::string_view kEndLine = ".\n";

uint64_t Digest(std::string_view text, uint64_t hash = 1469598103934665603ULL) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The next complete message, its lines each ending in "\n", end line included. Text after
// the last end line is no message, as for the folder's append.
bool NextMessage(store::LineReader& reader, std::string& message) {
  message.clear();
  std::string line;
  while (reader.ReadLine(line)) {
    message += line;
    if (line == kEndLine) return true;
  }
  return false;
}

// The digests of the messages of a message file, in order; false when it cannot be read.
bool FileDigests(store::FileIo& io, const std::string& cp932_path, std::vector<uint64_t>& out) {
  out.clear();
  store::LineReader reader(io);
  if (!reader.OpenFile(cp932_path)) return false;
  std::string message;
  while (NextMessage(reader, message)) out.push_back(Digest(message));
  return !reader.failed();
}

// Writes a message read by NextMessage back with CR LF line ends.
bool AppendMessage(store::FileWriter& out, std::string_view message) {
  size_t start = 0;
  while (start < message.size()) {
    const size_t end = message.find('\n', start);
    if (!out.AppendLine(message.substr(start, end + 1 - start))) return false;
    start = end + 1;
  }
  return true;
}

bool FolderMessageDigest(store::MailFolder& folder, int i, uint64_t& digest) {
  if (folder.SeekMessage(i) < 0) return false;
  digest = Digest({});
  std::string line;
  while (folder.ReadLine(line)) {
    digest = Digest(line, digest);
    if (line == kEndLine) return true;
  }
  return false;
}

}  // namespace

MailReceiver::MailReceiver(std::string home_dir, store::FileIo& io)
    : home_dir_(std::move(home_dir)),
      io_(io),
      download_path_(DownloadPath(home_dir_)),
      download_native_(platform::NativePath(download_path_)),
      kept_native_(platform::NativePath(store::HomeWithSlash(home_dir_) + kKeptName)),
      merge_native_(platform::NativePath(store::HomeWithSlash(home_dir_) + kMergeName)),
      directory_native_(platform::NativePath(store::HomeWithSlash(home_dir_))),
      journal_(io, platform::NativePath(store::HomeWithSlash(home_dir_) + kJournalName),
               platform::NativePath(store::HomeWithSlash(home_dir_) + kJournalTempName),
               directory_native_) {}

std::string MailReceiver::DownloadPath(const std::string& home_dir) {
  return store::HomeWithSlash(home_dir) + kDownloadName;
}

bool MailReceiver::Fail(Error error) {
  error_ = error;
  return false;
}

int MailReceiver::DownloadedMessages() {
  std::vector<uint64_t> digests;
  if (!FileDigests(io_, download_path_, digests)) return -1;
  return static_cast<int>(digests.size());
}

bool MailReceiver::FinishInterruptedAppend(store::MailFolder& inbox) {
  error_ = Error::kNone;
  int messages = 0;
  if (journal_.Read(&messages) != ReceiveJournal::Stage::kAppend) return true;
  if (!AlreadyAppended(inbox, messages)) {
    if (error_ != Error::kNone) return false;
    if (!inbox.AppendFile(download_path_)) return Fail(Error::kAppend);
  }
  // A record that stays behind is harmless: the mail is found in the inbox next time.
  journal_.Clear();
  return true;
}

bool MailReceiver::AlreadyAppended(store::MailFolder& inbox, int messages) {
  std::vector<uint64_t> digests;
  if (!FileDigests(io_, download_path_, digests)) return Fail(Error::kDownloadFile);
  const int count = static_cast<int>(digests.size());
  if (count == 0) return true;
  const int first = inbox.GetCount() - count;
  if (count != messages || first < 0) return false;
  for (int i = 0; i < count; ++i) {
    uint64_t digest = 0;
    if (!FolderMessageDigest(inbox, first + i, digest) ||
        digest != digests[static_cast<size_t>(i)]) {
      return false;
    }
  }
  return true;
}

int MailReceiver::Download(MailboxSource& source, bool delete_after, int read_mode,
                           int* waiting_after) {
  error_ = Error::kNone;
  const ReceiveJournal::Stage stage = journal_.Read();
  if (stage == ReceiveJournal::Stage::kAppend) {
    Fail(Error::kPending);
    return -1;
  }
  if (stage == ReceiveJournal::Stage::kTransfer && io_.IsRegularFile(download_native_)) {
    // What a cut-short download left: kept aside (together with what an earlier one
    // left) until the new download is there to be compared with.
    if (io_.IsRegularFile(kept_native_)) {
      if (!MergeKeptDownload()) return -1;
      if (!io_.Rename(download_native_, kept_native_) || !io_.SyncDirectory(directory_native_)) {
        Fail(Error::kDownloadFile);
        return -1;
      }
    } else if (!io_.Rename(download_native_, kept_native_) ||
               !io_.SyncDirectory(directory_native_)) {
      Fail(Error::kDownloadFile);
      return -1;
    }
  }
  if (!journal_.Write(ReceiveJournal::Stage::kTransfer)) {
    Fail(Error::kJournal);
    return -1;
  }
  io_.Remove(download_native_);
  const int result = source.Transfer(download_path_, delete_after, read_mode, waiting_after);
  // Only a download that succeeded says which of the kept mails the host still holds; after
  // a failed one they wait for the next.
  transferred_ = result >= 0;
  if (transferred_ && io_.IsRegularFile(kept_native_)) MergeKeptDownload();
  return result;
}

bool MailReceiver::MergeKeptDownload() {
  const std::string kept_path = store::HomeWithSlash(home_dir_) + kKeptName;
  std::unordered_map<uint64_t, int> in_download;
  {
    std::vector<uint64_t> digests;
    if (io_.IsRegularFile(download_native_) && !FileDigests(io_, download_path_, digests)) {
      return Fail(Error::kDownloadFile);
    }
    for (const uint64_t digest : digests) ++in_download[digest];
  }

  const int fd = io_.Open(merge_native_, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return Fail(Error::kDownloadFile);
  store::FileWriter out(io_, fd, 0);
  bool ok = true;
  std::string message;
  store::LineReader kept(io_);
  ok = kept.OpenFile(kept_path);
  while (ok && NextMessage(kept, message)) {
    auto found = in_download.find(Digest(message));
    if (found != in_download.end() && found->second > 0) {
      --found->second;  // it came again: the download's copy is the one kept
      continue;
    }
    ok = AppendMessage(out, message);
  }
  ok = ok && !kept.failed();
  kept.Close();
  if (ok && io_.IsRegularFile(download_native_)) {
    store::LineReader download(io_);
    ok = download.OpenFile(download_path_);
    while (ok && NextMessage(download, message)) ok = AppendMessage(out, message);
    ok = ok && !download.failed();
  }
  ok = ok && out.Flush() && io_.Sync(fd);
  io_.Close(fd);
  if (!ok || !io_.Rename(merge_native_, download_native_) ||
      !io_.SyncDirectory(directory_native_)) {
    io_.Remove(merge_native_);
    return Fail(Error::kDownloadFile);
  }
  if (!io_.Remove(kept_native_) || !io_.SyncDirectory(directory_native_)) {
    return Fail(Error::kDownloadFile);
  }
  return true;
}

bool MailReceiver::AppendDownload(store::MailFolder& inbox) {
  error_ = Error::kNone;
  // Without a download that succeeded there is nothing new: the file there was appended
  // long ago, or the host failed and emptied it.
  if (!transferred_ || journal_.Read() != ReceiveJournal::Stage::kTransfer) return true;
  if (io_.IsRegularFile(kept_native_) && !MergeKeptDownload()) return false;
  const int messages = DownloadedMessages();
  if (messages < 0) return Fail(Error::kDownloadFile);
  if (!journal_.Write(ReceiveJournal::Stage::kAppend, messages)) return Fail(Error::kJournal);
  if (messages > 0 && !inbox.AppendFile(download_path_)) return Fail(Error::kAppend);
  journal_.Clear();
  return true;
}

}  // namespace mirl
