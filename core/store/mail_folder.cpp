// MailFolder: reads and changes one folder's two files.
//
// Keeping mail safe. Every change to the files goes through a journal record beside the
// index (HOME/IDX/name.JNL), written under a temporary name (name.JN~), synced, and only then
// renamed into place (the directory synced too); after that the change starts. When the
// change is done and both files are synced the record is removed. The next OpenFolder (or a
// CopyMessageTo into the folder) finds a left-over record and brings the files into order:
//
// - Appending (AppendFile, and CopyMessageTo on its target) records the lengths of both files
//   before anything is written. A cut-short append is undone by truncating both files back
//   (or removing them, when the append created them). A source whose messages were not all
//   taken is still there to be appended again.
// - Deleting a message and clearing the folder record where both files are cut and the
//   tails that follow there: the index entries behind the message with their offsets
//   already moved down, and the folder file's bytes behind the message. Only the tail is
//   saved and rewritten, so the cost does not depend on what lies before the message. Once
//   the record is durable the rewrite is completed, never undone; writing a tail again is
//   harmless, so a crash during the completion itself is completed again later. Clearing is
//   the same with empty tails at length 0.
// - A failure before the record is durable leaves both files untouched. A failed append is
//   undone at once; a failed completion is retried once, and if the files still cannot be
//   brought into order the folder is closed so that the next OpenFolder finishes the job.
// - A missing index is rebuilt into a temporary file, synced and renamed into place, so an
//   interrupted rebuild leaves no partial index behind.
//
// SetMark rewrites one 4-byte entry in place and does not sync: a lost mark is no lost mail.
#include "core/store/mail_folder.h"

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "core/store/cp932_text.h"
#include "core/store/file_writer.h"
#include "core/store/folder_journal.h"
#include "core/store/folder_paths.h"

namespace store {
namespace {

constexpr size_t kIndexBlockEntries = 512 / kIndexEntryBytes;
constexpr size_t kTailCopyBytes = 1024 * 1024;
constexpr size_t kSearchBlockBytes = 128 * 1024;  // small enough to stay in cache
constexpr std::string_view kEndLine = ".\n";

bool AppendEntry(FileWriter& writer, IndexEntry entry) {
  unsigned char bytes[kIndexEntryBytes];
  EncodeIndexEntry(entry, bytes);
  return writer.Append(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

MailFolder::MailFolder(std::string home_dir, FileIo& io)
    : home_dir_(std::move(home_dir)), io_(io), reader_(io) {}

MailFolder::~MailFolder() { CloseFolder(); }

bool MailFolder::Fail(FolderError error) {
  last_error_ = error;
  return false;
}

bool MailFolder::ValidMessage(int i) {
  if (name_.empty()) return Fail(FolderError::kNotOpen);
  if (i < 0 || i >= count_) return Fail(FolderError::kBadArgument);
  return true;
}

bool MailFolder::OpenFolder(const std::string& name) {
  if (!name_.empty() && name == name_) return true;
  CloseFolder();
  last_error_ = FolderError::kNone;
  if (!IsUsableFolderName(name)) return Fail(FolderError::kBadArgument);
  const FolderPaths paths = MakeFolderPaths(home_dir_, name);
  // A fresh home directory has neither directory yet.
  io_.MakeDirectory(paths.folder_dir);
  io_.MakeDirectory(paths.index_dir);
  if (!FolderJournal::Recover(io_, paths)) return Fail(FolderError::kIo);

  folder_fd_ = io_.Open(paths.folder, O_RDWR, 0);
  bool stale_index = false;
  if (folder_fd_ < 0) {
    folder_fd_ = io_.Open(paths.folder, O_RDWR | O_CREAT, 0666);
    // An index left by a folder deleted or renamed away would point into the new, empty
    // folder file.
    stale_index = true;
  }
  if (folder_fd_ < 0) return Fail(FolderError::kIo);
  // Offsets past the limit cannot be indexed: such a file is refused, not half read.
  if (io_.Size(folder_fd_) > kMaxFolderBytes) {
    CloseFolder();
    return Fail(FolderError::kTooLarge);
  }
  if ((stale_index || !io_.IsRegularFile(paths.index)) && !RebuildIndex(paths)) {
    CloseFolder();
    return Fail(FolderError::kIo);
  }
  index_fd_ = io_.Open(paths.index, O_RDWR, 0);
  if (index_fd_ < 0) {
    CloseFolder();
    return Fail(FolderError::kIo);
  }
  name_ = name;
  AfterChange();
  return true;
}

bool MailFolder::RebuildIndex(const FolderPaths& paths) {
  const int fd = io_.Open(paths.index_temp, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  FileWriter writer(io_, fd, 0);
  LineReader reader(io_);
  reader.Attach(folder_fd_);
  std::string line;
  int64_t start = 0;
  bool ok = true;
  while (ok && reader.ReadLine(line)) {
    if (line != kEndLine) continue;
    // A folder file grown past the addressable size by other means cannot be indexed.
    ok = start <= kMaxFolderBytes && AppendEntry(writer, static_cast<IndexEntry>(start));
    start = reader.Tell();
  }
  ok = ok && !reader.failed() && writer.Flush() && io_.Sync(fd);
  io_.Close(fd);
  ok = ok && io_.Rename(paths.index_temp, paths.index) && io_.SyncDirectory(paths.index_dir);
  if (!ok) io_.Remove(paths.index_temp);
  return ok;
}

bool MailFolder::CloseFolder() {
  reader_.Close();
  if (folder_fd_ >= 0) io_.Close(folder_fd_);
  if (index_fd_ >= 0) io_.Close(index_fd_);
  folder_fd_ = index_fd_ = -1;
  name_.clear();
  count_ = 0;
  shown_message_ = -2;
  attachment_count_ = 0;
  return true;
}

void MailFolder::AfterChange() {
  const int64_t index_bytes = index_fd_ >= 0 ? io_.Size(index_fd_) : 0;
  count_ = index_bytes > 0 ? static_cast<int>(index_bytes / kIndexEntryBytes) : 0;
  // The files changed under the reader's buffer.
  reader_.Attach(folder_fd_);
  shown_message_ = -2;
  attachment_count_ = 0;
}

bool MailFolder::ReadEntry(int i, IndexEntry& entry) {
  if (!ValidMessage(i)) return false;
  unsigned char bytes[kIndexEntryBytes];
  if (io_.Read(index_fd_, bytes, sizeof bytes, int64_t{i} * kIndexEntryBytes) != kIndexEntryBytes) {
    return Fail(FolderError::kIo);
  }
  entry = DecodeIndexEntry(bytes);
  return true;
}

int MailFolder::SeekMessage(int i) {
  IndexEntry entry;
  if (!ReadEntry(i, entry)) return -1;
  reader_.Seek(EntryOffset(entry));
  return static_cast<int>(entry >> kMarkShift);
}

uint32_t MailFolder::GetOffset(int i) {
  IndexEntry entry;
  return ReadEntry(i, entry) ? EntryOffset(entry) : 0;
}

bool MailFolder::ReadEntries(std::vector<IndexEntry>& entries) {
  entries.clear();
  if (name_.empty()) return Fail(FolderError::kNotOpen);
  std::vector<unsigned char> bytes(static_cast<size_t>(count_) * kIndexEntryBytes);
  size_t done = 0;
  while (done < bytes.size()) {
    const int64_t got =
        io_.Read(index_fd_, bytes.data() + done, bytes.size() - done, static_cast<int64_t>(done));
    if (got <= 0) return Fail(FolderError::kIo);
    done += static_cast<size_t>(got);
  }
  entries.resize(static_cast<size_t>(count_));
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i] = DecodeIndexEntry(bytes.data() + i * kIndexEntryBytes);
  return true;
}

uint32_t MailFolder::GetMarkBits(int i) {
  IndexEntry entry;
  return ReadEntry(i, entry) ? EntryMarks(entry) : 0;
}

void MailFolder::SeekToBody(int i) {
  if (SeekMessage(i) < 0) return;
  std::string line;
  // The search ends at the message's own end line: the next message's blank line is not ours.
  while (reader_.ReadLine(line) && line != kEndLine) {
    if (line == "\n") return;
  }
  // No blank line in the message: all of it counts as body.
  SeekMessage(i);
}

bool MailFolder::SetMark(int i, int kind) {
  IndexEntry entry;
  if (!ReadEntry(i, entry)) return false;
  entry |= (static_cast<uint32_t>(kind) << kMarkShift) & kMarkMask;
  unsigned char bytes[kIndexEntryBytes];
  EncodeIndexEntry(entry, bytes);
  if (!io_.Write(index_fd_, bytes, sizeof bytes, int64_t{i} * kIndexEntryBytes)) {
    return Fail(FolderError::kIo);
  }
  return true;
}

bool MailFolder::RollBack(FolderJournal& journal, FolderError error) {
  if (!journal.Apply() || !journal.Finish()) {
    CloseFolder();
  } else {
    AfterChange();
  }
  return Fail(error);
}

bool MailFolder::EndLastLine(FileWriter& folder) {
  // A folder file whose last line (its last end line, read as such) lacks its line end
  // gets one, or the first line appended would be joined to it.
  if (folder.offset() == 0) return true;
  char last = '\n';
  if (io_.Read(folder.fd(), &last, 1, folder.offset() - 1) != 1) return false;
  return last == '\n' || folder.Append("\r\n");
}

bool MailFolder::Complete(FolderJournal& journal) {
  bool applied = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!applied) applied = journal.Apply();
    if (applied && journal.Finish()) return true;
  }
  return false;
}

bool MailFolder::AppendFile(const std::string& path) {
  if (name_.empty()) return Fail(FolderError::kNotOpen);
  LineReader source(io_);
  if (!source.OpenFile(path)) return Fail(FolderError::kIo);
  const int64_t folder_length = io_.Size(folder_fd_);
  const int64_t index_length = io_.Size(index_fd_);
  if (folder_length < 0 || index_length < 0) return Fail(FolderError::kIo);

  const FolderPaths paths = MakeFolderPaths(home_dir_, name_);
  FolderJournal journal(io_, paths);
  JournalRecord record;
  record.kind = JournalRecord::Kind::kAppend;
  record.folder_length = folder_length;
  record.index_length = index_length;
  if (!journal.Commit(record)) return Fail(FolderError::kIo);

  FileWriter folder(io_, folder_fd_, folder_length);
  if (!EndLastLine(folder)) return RollBack(journal, FolderError::kIo);
  // A torn last entry (from an older program) is overwritten.
  FileWriter index(io_, index_fd_, index_length / kIndexEntryBytes * kIndexEntryBytes);
  int64_t start = folder.offset();
  int64_t last_end = start;
  std::string line;
  while (source.ReadLine(line)) {
    if (folder.offset() + static_cast<int64_t>(line.size()) + 1 > kMaxFolderBytes) {
      return RollBack(journal, FolderError::kTooLarge);
    }
    if (!folder.AppendLine(line)) return RollBack(journal, FolderError::kIo);
    if (line == kEndLine) {
      if (!AppendEntry(index, static_cast<IndexEntry>(start))) {
        return RollBack(journal, FolderError::kIo);
      }
      start = last_end = folder.offset();
    }
  }
  // Text after the source's last end line is no message; it is not kept, or it would
  // become the head of the next message appended.
  if (source.failed() || !folder.Flush() || !index.Flush() || !io_.Truncate(folder_fd_, last_end) ||
      !io_.Truncate(index_fd_, index.offset()) || !io_.Sync(folder_fd_) || !io_.Sync(index_fd_)) {
    return RollBack(journal, FolderError::kIo);
  }
  if (!journal.Finish()) return RollBack(journal, FolderError::kIo);
  AfterChange();
  return true;
}

bool MailFolder::CopyMessageTo(int i, const std::string& target) {
  if (!ValidMessage(i)) return false;
  if (!IsUsableFolderName(target) || target == name_) return Fail(FolderError::kBadArgument);
  const uint32_t marks = GetMarkBits(i);
  const uint32_t source_offset = GetOffset(i);
  const FolderPaths paths = MakeFolderPaths(home_dir_, target);
  // A fresh home directory has neither directory yet.
  io_.MakeDirectory(paths.folder_dir);
  io_.MakeDirectory(paths.index_dir);
  if (!FolderJournal::Recover(io_, paths)) return Fail(FolderError::kIo);

  // The target's three cases: no folder file (both files are made, the index afresh); a
  // folder file and an index (one entry is added); a folder file without index (no entry:
  // the next OpenFolder rebuilds the index and finds the copy).
  const bool folder_existed = io_.IsRegularFile(paths.folder);
  const bool index_existed = io_.IsRegularFile(paths.index);
  JournalRecord record;
  record.kind = JournalRecord::Kind::kAppend;
  int folder_fd = -1;
  int index_fd = -1;
  auto close_target = [&] {
    if (folder_fd >= 0) io_.Close(folder_fd);
    if (index_fd >= 0) io_.Close(index_fd);
    folder_fd = index_fd = -1;
  };
  if (folder_existed) {
    folder_fd = io_.Open(paths.folder, O_RDWR, 0);
    if (index_existed) index_fd = io_.Open(paths.index, O_RDWR, 0);
    if (folder_fd < 0 || (index_existed && index_fd < 0)) {
      close_target();
      return Fail(FolderError::kIo);
    }
    record.folder_length = io_.Size(folder_fd);
    record.index_length = index_existed ? io_.Size(index_fd) : 0;
    if (!index_existed) record.flags = JournalRecord::kNoIndex;
  } else {
    record.flags = JournalRecord::kFolderCreated | JournalRecord::kIndexCreated;
  }
  if (record.folder_length < 0 || record.index_length < 0) {
    close_target();
    return Fail(FolderError::kIo);
  }
  if (record.folder_length > kMaxFolderBytes) {
    close_target();
    return Fail(FolderError::kTooLarge);
  }

  FolderJournal journal(io_, paths);
  if (!journal.Commit(record)) {
    close_target();
    return Fail(FolderError::kIo);
  }
  auto fail = [&](FolderError error) {
    close_target();
    // Undoing the target leaves this folder untouched either way.
    if (journal.Apply()) journal.Finish();
    return Fail(error);
  };
  if (!folder_existed) {
    folder_fd = io_.Open(paths.folder, O_RDWR | O_CREAT | O_TRUNC, 0666);
    index_fd = io_.Open(paths.index, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (folder_fd < 0 || index_fd < 0) return fail(FolderError::kIo);
  }

  FileWriter folder(io_, folder_fd, record.folder_length);
  if (!EndLastLine(folder)) return fail(FolderError::kIo);
  const int64_t copy_start = folder.offset();
  reader_.Seek(source_offset);
  std::string line;
  bool ended = false;
  while (!ended && reader_.ReadLine(line)) {
    if (folder.offset() + static_cast<int64_t>(line.size()) + 1 > kMaxFolderBytes) {
      return fail(FolderError::kTooLarge);
    }
    if (!folder.AppendLine(line)) return fail(FolderError::kIo);
    ended = line == kEndLine;
  }
  if (!ended) return fail(reader_.failed() ? FolderError::kIo : FolderError::kBadMessage);
  if (!folder.Flush() || !io_.Sync(folder_fd)) return fail(FolderError::kIo);
  if (index_fd >= 0) {
    FileWriter index(io_, index_fd, record.index_length / kIndexEntryBytes * kIndexEntryBytes);
    if (!AppendEntry(index, static_cast<IndexEntry>(copy_start) | marks) || !index.Flush() ||
        !io_.Truncate(index_fd, index.offset()) || !io_.Sync(index_fd)) {
      return fail(FolderError::kIo);
    }
  }
  if (!folder_existed &&
      (!io_.SyncDirectory(paths.folder_dir) || !io_.SyncDirectory(paths.index_dir))) {
    return fail(FolderError::kIo);
  }
  close_target();
  if (!journal.Finish()) return fail(FolderError::kIo);
  return true;
}

bool MailFolder::DeleteMessage(int i) {
  if (!ValidMessage(i)) return false;
  const int64_t folder_length = io_.Size(folder_fd_);
  IndexEntry entry;
  if (folder_length < 0 || !ReadEntry(i, entry)) return Fail(FolderError::kIo);
  const int64_t cut = EntryOffset(entry);
  JournalRecord record;
  record.kind = JournalRecord::Kind::kReplaceTail;
  record.folder_length = cut;
  record.index_length = int64_t{i} * kIndexEntryBytes;
  int64_t next = folder_length;  // deleting the last message cuts the folder file there
  if (i + 1 < count_) {
    if (!ReadEntry(i + 1, entry)) return false;
    next = EntryOffset(entry);
    record.index_tail_bytes = int64_t{count_ - i - 1} * kIndexEntryBytes;
    record.folder_tail_bytes = folder_length - next;
  }
  if (next < cut || next > folder_length) return Fail(FolderError::kBadMessage);
  const uint32_t shift = static_cast<uint32_t>(next - cut);

  auto write_tails = [&](FileWriter& out) {
    unsigned char block[kIndexBlockEntries * kIndexEntryBytes];
    int64_t from = int64_t{i + 1} * kIndexEntryBytes;
    for (int64_t left = record.index_tail_bytes; left > 0;) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(left, sizeof block));
      if (io_.Read(index_fd_, block, want, from) != static_cast<int64_t>(want)) return false;
      for (size_t k = 0; k < want; k += kIndexEntryBytes) {
        const IndexEntry moved = DecodeIndexEntry(block + k);
        EncodeIndexEntry(EntryMarks(moved) | (EntryOffset(moved) - shift), block + k);
      }
      if (!out.Append(std::string_view(reinterpret_cast<char*>(block), want))) return false;
      from += static_cast<int64_t>(want);
      left -= static_cast<int64_t>(want);
    }
    if (!out.Flush()) return false;
    std::vector<char> buffer(kTailCopyBytes);
    from = next;
    for (int64_t left = record.folder_tail_bytes; left > 0;) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(left, kTailCopyBytes));
      const int64_t got = io_.Read(folder_fd_, buffer.data(), want, from);
      if (got <= 0) return false;
      if (!out.Append(std::string_view(buffer.data(), static_cast<size_t>(got)))) return false;
      from += got;
      left -= got;
    }
    return out.Flush();
  };

  const FolderPaths paths = MakeFolderPaths(home_dir_, name_);
  FolderJournal journal(io_, paths);
  if (!journal.Commit(record, write_tails)) return Fail(FolderError::kIo);
  // Committed: from here the deletion is completed, if need be by the next OpenFolder.
  if (!Complete(journal)) {
    CloseFolder();
    return Fail(FolderError::kIo);
  }
  AfterChange();
  if (observer_ != nullptr) observer_->OnMessageDeleted(i);
  return true;
}

bool MailFolder::Clear() {
  if (name_.empty()) return Fail(FolderError::kNotOpen);
  const FolderPaths paths = MakeFolderPaths(home_dir_, name_);
  FolderJournal journal(io_, paths);
  JournalRecord record;
  record.kind = JournalRecord::Kind::kReplaceTail;
  if (!journal.Commit(record)) return Fail(FolderError::kIo);
  if (!Complete(journal)) {
    CloseFolder();
    return Fail(FolderError::kIo);
  }
  AfterChange();
  return true;
}

bool MailFolder::WriteBodyTo(int i, const LineSink& out, bool no_quote,
                             const QuotePrefixSource& quote_prefix) {
  if (!ValidMessage(i)) return false;
  const std::string prefix = !no_quote && quote_prefix ? quote_prefix(i) : std::string();
  SeekToBody(i);
  std::string line;
  std::string text;
  while (reader_.ReadLine(line) && line != kEndLine) {
    const std::string_view body =
        line.starts_with("..") ? std::string_view(line).substr(1) : std::string_view(line);
    text.assign(prefix).append(body);
    if (!out(text)) return Fail(FolderError::kIo);
  }
  if (reader_.failed()) return Fail(FolderError::kIo);
  return true;
}

int MailFolder::FindText(int i, std::string_view text, bool case_sensitive) {
  if (name_.empty() || i < 0 || i >= count_) return -1;
  std::string wanted(text);
  if (!case_sensitive) LowerCp932(wanted);
  // Text that holds a line end can only match line by line.
  if (wanted.empty() || wanted.find_first_of("\r\n") != std::string::npos) {
    return FindTextByLines(i, wanted, case_sensitive);
  }
  // Otherwise the folder file is searched a block of whole lines at a time; a hit is
  // mapped to its message through the index.
  int64_t block_start = GetOffset(i);
  std::vector<char> buffer(kSearchBlockBytes);
  size_t filled = 0;
  bool at_end = false;
  while (!at_end) {
    const int64_t got = io_.Read(folder_fd_, buffer.data() + filled, buffer.size() - filled,
                                 block_start + static_cast<int64_t>(filled));
    if (got < 0) return -1;
    at_end = got == 0;
    filled += static_cast<size_t>(got);
    // Only whole lines are searched; the rest waits for the next block.
    size_t whole = filled;
    if (!at_end) {
      const size_t last = std::string_view(buffer.data(), filled).rfind('\n');
      if (last == std::string_view::npos) {
        if (filled == buffer.size()) buffer.resize(buffer.size() * 2);  // a very long line
        continue;
      }
      whole = last + 1;
    }
    std::string_view lines(buffer.data(), whole);
    if (!case_sensitive) LowerCp932Lines(buffer.data(), whole);
    for (size_t from = 0;;) {
      const size_t hit = lines.find(wanted, from);
      if (hit == std::string_view::npos) break;
      const size_t newline_before = lines.rfind('\n', hit);
      const size_t line_start = newline_before == std::string_view::npos ? 0 : newline_before + 1;
      std::string_view line = lines.substr(line_start);
      line = line.substr(0, line.find('\n'));
      from = line_start + line.size();             // this line is settled below
      if (line == "." || line == ".\r") continue;  // end lines are not searched
      // The hit may have started on a trail byte; a later one in the line may not.
      const size_t in_line = FindCp932(line, wanted);
      if (in_line == std::string_view::npos) continue;
      const int64_t position = block_start + static_cast<int64_t>(line_start + in_line);
      return MessageAt(position, i);
    }
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(whole),
              buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
    block_start += static_cast<int64_t>(whole);
    filled -= whole;
  }
  return -1;
}

int MailFolder::MessageAt(int64_t position, int first) {
  // The last message whose start is at or before the position.
  int low = first;
  int high = count_ - 1;
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (GetOffset(middle) <= position) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low < count_ - 1) return low;
  // Text after the last end line belongs to no message.
  reader_.Seek(GetOffset(low));
  std::string line;
  while (reader_.ReadLine(line)) {
    if (line == kEndLine) return position < reader_.Tell() ? low : -1;
  }
  return -1;
}

int MailFolder::FindTextByLines(int i, const std::string& wanted, bool case_sensitive) {
  if (SeekMessage(i) < 0) return -1;
  std::string line;
  while (reader_.ReadLine(line)) {
    if (line == kEndLine) {
      if (++i >= count_) return -1;
      continue;
    }
    if (!case_sensitive) LowerCp932(line);
    if (FindCp932(line, wanted) != std::string_view::npos) return i;
  }
  return -1;
}

}  // namespace store
