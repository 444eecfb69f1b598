/*
 * Makes a change to a folder file and its index survive a crash through a record file. Commit
 * writes the header and tail bytes under a temporary name, syncs the file and renames it into
 * place. Apply brings both files to the state the record describes: it either cuts an append back
 * to the recorded lengths or writes the recorded tails at them. Finish deletes the record.
 * Recover, given only the paths, drops temporary files and runs Apply and Finish on any committed
 * record it finds.
 */
#include "core/store/folder_journal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace store {
namespace {

constexpr char kMagic[8] = {'M', 'I', 'R', 'L', 'J', 'N', 'L', '1'};
// Magic, kind and flags, then four 8-byte lengths as EncodeHeader lays them out: 8 + 4 + 4 + 32 =
// 48 bytes. The index tail starts at this offset and the folder tail follows it.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 8 * 4;
constexpr size_t kCopyBytes = 1024 * 1024;

// Least significant byte first: 0x0102 with bytes 4 gives 02 01 00 00.
void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLe(const unsigned char* in, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
  return value;
}

std::string EncodeHeader(const JournalRecord& record) {
  std::string out(kMagic, sizeof kMagic);
  PutLe(out, static_cast<uint32_t>(record.kind), 4);
  PutLe(out, record.flags, 4);
  PutLe(out, static_cast<uint64_t>(record.folder_length), 8);
  PutLe(out, static_cast<uint64_t>(record.index_length), 8);
  PutLe(out, static_cast<uint64_t>(record.index_tail_bytes), 8);
  PutLe(out, static_cast<uint64_t>(record.folder_tail_bytes), 8);
  return out;
}

bool DecodeHeader(const unsigned char* in, JournalRecord& record) {
  if (std::memcmp(in, kMagic, sizeof kMagic) != 0) return false;
  const uint32_t kind = static_cast<uint32_t>(GetLe(in + 8, 4));
  // Only the two kinds the enum knows are accepted.
  if (kind != 1 && kind != 2) return false;
  record.kind = static_cast<JournalRecord::Kind>(kind);
  record.flags = static_cast<uint32_t>(GetLe(in + 12, 4));
  record.folder_length = static_cast<int64_t>(GetLe(in + 16, 8));
  record.index_length = static_cast<int64_t>(GetLe(in + 24, 8));
  record.index_tail_bytes = static_cast<int64_t>(GetLe(in + 32, 8));
  record.folder_tail_bytes = static_cast<int64_t>(GetLe(in + 40, 8));
  // A stored length of 2^63 or more turns negative in the cast, which makes the header invalid.
  return record.folder_length >= 0 && record.index_length >= 0 && record.index_tail_bytes >= 0 &&
         record.folder_tail_bytes >= 0;
}

// Closes a descriptor when leaving scope.
class FdCloser {
 public:
  FdCloser(FileIo& io, int fd) : io_(io), fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) io_.Close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  FileIo& io_;
  int fd_;
};

}  // namespace

bool FolderJournal::Commit(const JournalRecord& record,
                           const std::function<bool(FileWriter&)>& write_tails) {
  // Kept so that Apply works on this record without reading the file back.
  record_ = record;
  const int fd = io_.Open(paths_.journal_temp, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  bool ok;
  {
    FdCloser closer(io_, fd);
    FileWriter writer(io_, fd, 0);
    // The final offset must equal the header plus the declared tail sizes, so write_tails wrote
    // exactly those bytes; ReadCommitted checks the same total against the file size.
    ok = writer.Append(EncodeHeader(record)) && (!write_tails || write_tails(writer)) &&
         writer.Flush() &&
         writer.offset() == static_cast<int64_t>(kHeaderBytes) + record.index_tail_bytes +
                                record.folder_tail_bytes &&
         io_.Sync(fd);
  }
  // The record appears under its final name only once it is complete and synced, which Recover
  // relies on.
  ok = ok && io_.Rename(paths_.journal_temp, paths_.journal);
  if (!ok) {
    io_.Remove(paths_.journal_temp);
    return false;
  }
  if (!io_.SyncDirectory(paths_.index_dir)) {
    // The record's name may not be durable; without it the change must not start.
    io_.Remove(paths_.journal);
    return false;
  }
  return true;
}

bool FolderJournal::CopyTail(int journal_fd, int64_t from, int64_t bytes, int target_fd,
                             int64_t to) {
  // For a 2.5 MiB tail, the copy goes 1 MiB, 1 MiB, then 0.5 MiB through a buffer no larger than
  // the smaller of the tail and 1 MiB.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(bytes, kCopyBytes)));
  while (bytes > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(bytes, kCopyBytes));
    const int64_t got = io_.Read(journal_fd, buffer.data(), want, from);
    // End of file before all the bytes arrived means the record is shorter than its header says,
    // so the copy fails there.
    if (got <= 0) return false;
    if (!io_.Write(target_fd, buffer.data(), static_cast<size_t>(got), to)) return false;
    from += got;
    to += got;
    bytes -= got;
  }
  return true;
}

bool FolderJournal::Apply() {
  const bool folder_exists = io_.IsRegularFile(paths_.folder);
  const bool index_exists = io_.IsRegularFile(paths_.index);
  if (record_.kind == JournalRecord::Kind::kAppend) {
    // Undoes an append: a file it created is removed, and an existing file is cut back to its
    // length before the change.
    if ((record_.flags & JournalRecord::kFolderCreated) != 0) {
      if (!io_.Remove(paths_.folder)) return false;
    } else if (folder_exists) {
      const int fd = io_.Open(paths_.folder, O_RDWR, 0);
      if (fd < 0) return false;
      FdCloser closer(io_, fd);
      if (!io_.Truncate(fd, record_.folder_length) || !io_.Sync(fd)) return false;
    }
    if ((record_.flags & JournalRecord::kNoIndex) == 0) {
      if ((record_.flags & JournalRecord::kIndexCreated) != 0) {
        if (!io_.Remove(paths_.index)) return false;
      } else if (index_exists) {
        const int fd = io_.Open(paths_.index, O_RDWR, 0);
        if (fd < 0) return false;
        FdCloser closer(io_, fd);
        if (!io_.Truncate(fd, record_.index_length) || !io_.Sync(fd)) return false;
      }
    }
    // Removals change directory entries, so both directories are synced to make them durable.
    if ((record_.flags & (JournalRecord::kFolderCreated | JournalRecord::kIndexCreated)) != 0) {
      return io_.SyncDirectory(paths_.folder_dir) && io_.SyncDirectory(paths_.index_dir);
    }
    return true;
  }

  // kReplaceTail: the index part first, then the folder part; each is complete on its own
  // and can be written again any number of times.
  const int journal_fd = io_.Open(paths_.journal, O_RDONLY, 0);
  if (journal_fd < 0) return false;
  FdCloser journal_closer(io_, journal_fd);
  if (index_exists) {
    const int fd = io_.Open(paths_.index, O_RDWR, 0);
    if (fd < 0) return false;
    FdCloser closer(io_, fd);
    // With index_length 1000 and a tail of 200, bytes 1000 to 1199 are rewritten and the file is
    // cut to 1200, which also drops anything a longer file held past that point.
    if (!CopyTail(journal_fd, kHeaderBytes, record_.index_tail_bytes, fd, record_.index_length) ||
        !io_.Truncate(fd, record_.index_length + record_.index_tail_bytes) || !io_.Sync(fd)) {
      return false;
    }
  }
  if (folder_exists) {
    const int fd = io_.Open(paths_.folder, O_RDWR, 0);
    if (fd < 0) return false;
    FdCloser closer(io_, fd);
    // In the record, the folder tail lies right after the index tail.
    if (!CopyTail(journal_fd, static_cast<int64_t>(kHeaderBytes) + record_.index_tail_bytes,
                  record_.folder_tail_bytes, fd, record_.folder_length) ||
        !io_.Truncate(fd, record_.folder_length + record_.folder_tail_bytes) || !io_.Sync(fd)) {
      return false;
    }
  }
  return true;
}

bool FolderJournal::Finish() {
  // Syncing the directory makes the removal durable, so Recover will not find the record again
  // after a crash.
  return io_.Remove(paths_.journal) && io_.SyncDirectory(paths_.index_dir);
}

bool FolderJournal::ReadCommitted() {
  const int fd = io_.Open(paths_.journal, O_RDONLY, 0);
  if (fd < 0) return false;
  FdCloser closer(io_, fd);
  unsigned char header[kHeaderBytes];
  if (io_.Read(fd, header, sizeof header, 0) != static_cast<int64_t>(sizeof header)) return false;
  if (!DecodeHeader(header, record_)) return false;
  return io_.Size(fd) ==
         static_cast<int64_t>(kHeaderBytes) + record_.index_tail_bytes + record_.folder_tail_bytes;
}

bool FolderJournal::Recover(FileIo& io, const FolderPaths& paths) {
  // A record still under its temporary name was never committed: nothing was changed yet.
  if (!io.Remove(paths.journal_temp) || !io.Remove(paths.index_temp)) return false;
  // No committed record means no change was in progress.
  if (!io.IsRegularFile(paths.journal)) return true;
  FolderJournal journal(io, paths);
  if (!journal.ReadCommitted()) {
    // A committed record is synced before it is named, so this is damage from outside;
    // keep it aside for inspection rather than act on it.
    return io.Rename(paths.journal, paths.journal + ".bad") && io.SyncDirectory(paths.index_dir);
  }
  return journal.Apply() && journal.Finish();
}

}  // namespace store
