// One open folder: the folder file (messages in CR LF text, each ended by a "." line) in
// HOME/FORDER and its index file (one IndexEntry per message) in HOME/IDX, and every read and
// write on them. Names and paths are CP932; the home directory comes from the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/file_io.h"
#include "core/store/folder_error.h"
#include "core/store/index_entry.h"
#include "core/store/line_reader.h"

namespace store {

struct FolderPaths;
class FileWriter;
class FolderJournal;

// Told about changes to the folder's message numbers; the message model keeps its sort
// table in step through it.
class MailFolderObserver {
 public:
  virtual ~MailFolderObserver() = default;
  // Message `index` is gone; every message after it moved down by one number.
  virtual void OnMessageDeleted(int index) = 0;
};

// Receives the lines WriteBodyTo writes, each ending in "\n"; false stops the writing and
// makes WriteBodyTo fail.
using LineSink = std::function<bool(std::string_view line)>;
// Gives the quotation prefix put before every line of message `index`.
using QuotePrefixSource = std::function<std::string(int index)>;

class MailFolder {
 public:
  // `home_dir` is the home directory setting (CP932); `io` is the file layer to use.
  explicit MailFolder(std::string home_dir, FileIo& io = SystemFileIo());
  ~MailFolder();
  MailFolder(const MailFolder&) = delete;
  MailFolder& operator=(const MailFolder&) = delete;

  // Opens `name`, creating missing files and rebuilding a missing index (marks clear). The
  // folder already open under exactly this name is left as it is. An unfinished change left
  // by an interrupted process is completed or undone first.
  bool OpenFolder(const std::string& name);
  bool CloseFolder();
  const std::string& GetName() const { return name_; }
  int GetCount() const { return count_; }

  // Positions the folder file at message i; returns its marks (bit 0 read, bit 1 replied).
  int SeekMessage(int i);
  uint32_t GetOffset(int i);
  // Every index entry of the open folder in one read, for walking all messages without
  // one index read each; false (entries cleared) when the index cannot be read whole.
  bool ReadEntries(std::vector<IndexEntry>& entries);
  // The mark bits of entry i (kReadMark | kRepliedMark); 0 when i < 0.
  uint32_t GetMarkBits(int i);
  // Positions the folder file on the first body line of message i.
  void SeekToBody(int i);
  // Line readers on the folder file, at its current position.
  bool ReadLine(std::string& line) { return reader_.ReadLine(line); }
  bool ReadHeaderLine(std::string& line) { return reader_.ReadHeaderLine(line); }
  LineReader& reader() { return reader_; }

  // Sets a mark (kMarkKindRead or kMarkKindReplied) of message i in the index. Updating
  // the mail list line is the caller's part.
  [[nodiscard]] bool SetMark(int i, int kind);
  // Appends every message of a message file (CP932 path). Text after its last end line
  // is not taken.
  [[nodiscard]] bool AppendFile(const std::string& path);
  // Appends a copy of message i, with its marks, to the folder `target` (which is
  // created when missing). The target must not be this folder.
  [[nodiscard]] bool CopyMessageTo(int i, const std::string& target);
  [[nodiscard]] bool DeleteMessage(int i);
  [[nodiscard]] bool Clear();
  // Writes the body of message i with dot-stuffing removed; unless `no_quote`, each line
  // is preceded by the prefix `quote_prefix` gives for message i.
  [[nodiscard]] bool WriteBodyTo(int i, const LineSink& out, bool no_quote,
                                 const QuotePrefixSource& quote_prefix = {});
  // The first message at or after i with a line containing `text`; -1 when none.
  int FindText(int i, std::string_view text, bool case_sensitive);

  // Why the last failing operation failed.
  FolderError last_error() const { return last_error_; }

  void set_observer(MailFolderObserver* observer) { observer_ = observer; }

  // State of the body pane kept with the folder: the shown message (-2 when none), its
  // attachment count and annotations. Reset by CloseFolder, Clear, AppendFile and
  // DeleteMessage.
  int shown_message() const { return shown_message_; }
  void set_shown_message(int index) { shown_message_ = index; }
  int attachment_count() const { return attachment_count_; }
  void set_attachment_count(int count) { attachment_count_ = count; }
  const std::string& attachment_annotations() const { return attachment_annotations_; }
  void set_attachment_annotations(std::string text) { attachment_annotations_ = std::move(text); }

  const std::string& home_dir() const { return home_dir_; }

 private:
  bool Fail(FolderError error);
  bool ValidMessage(int i);
  bool ReadEntry(int i, IndexEntry& entry);
  bool RebuildIndex(const FolderPaths& paths);
  // Undoes a failed append through its journal; closes the folder when even that fails,
  // so the next OpenFolder finishes the job.
  bool RollBack(FolderJournal& journal, FolderError error);
  bool EndLastLine(FileWriter& folder);
  int FindTextByLines(int i, const std::string& wanted, bool case_sensitive);
  // The message (at or after `first`) that holds the byte at `position`; -1 when none does.
  int MessageAt(int64_t position, int first);
  // Completes a committed deletion or clearing, trying once more after a failure.
  bool Complete(FolderJournal& journal);
  void AfterChange();

  std::string home_dir_;
  FileIo& io_;
  std::string name_;
  int folder_fd_ = -1;
  int index_fd_ = -1;
  int count_ = 0;
  FolderError last_error_ = FolderError::kNone;
  LineReader reader_;
  MailFolderObserver* observer_ = nullptr;
  int shown_message_ = -2;
  int attachment_count_ = 0;
  std::string attachment_annotations_;
};

}  // namespace store
