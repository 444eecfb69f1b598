// mirlutil's mail store commands: list folders, count, import and export mbox files, find,
// delete and rebuild an index. Names and text arrive in the locale's UTF-8 and are turned
// into the program's CP932 here.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/mirlutil/command.h"
#include "core/store/file_writer.h"
#include "core/store/folder_paths.h"
#include "core/store/folder_set.h"
#include "core/store/index_entry.h"
#include "core/store/line_reader.h"
#include "core/store/mail_folder.h"
#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace mirlutil {
namespace {

using store::MailFolder;

// Prefix that starts a message separator line in mbox. Both directions also test it after a run of
// leading '>' characters to decide on quoting.
constexpr std::string_view kMboxSeparator = "From ";
// Every exported message gets this same separator line, because no sender or arrival time is read
// from the folder.
constexpr std::string_view kExportSeparator = "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n";

std::string Cp932(const std::string& utf8) { return ruvivaz::Utf8ToCp932(utf8); }
std::string Utf8(std::string_view cp932) { return ruvivaz::Cp932ToUtf8(cp932); }

// Prints the error and returns 1, so a command can end with `return Failure(...)`.
int Failure(const char* command, const std::string& what) {
  std::fprintf(stderr, "mirlutil %s: %s\n", command, what.c_str());
  return 1;
}

// kNone still yields a generic text, for calls that failed without recording a cause.
std::string ErrorText(store::FolderError error) {
  switch (error) {
    case store::FolderError::kNone:
      return "failed";
    case store::FolderError::kNotOpen:
      return "folder not open";
    case store::FolderError::kBadArgument:
      return "bad message number or folder name";
    case store::FolderError::kIo:
      // Reads errno at call time, so the caller must not make another system call between the
      // failing folder call and this one.
      return std::string("file error: ") + std::strerror(errno);
    case store::FolderError::kTooLarge:
      return "the folder file would exceed 1 GiB - 1 byte";
    case store::FolderError::kBadMessage:
      return "message without end line";
  }
  return "failed";
}

// Opens FOLDER below HOME or reports why not.
bool Open(const char* command, MailFolder& folder, const std::string& name) {
  if (folder.OpenFolder(name)) return true;
  // For an oversized folder the message gives the real file size and the limit. If file_size
  // itself fails, the text says "more" instead of a number.
  if (folder.last_error() == store::FolderError::kTooLarge) {
    const std::string path = store::MakeFolderPaths(folder.home_dir(), name).folder;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    Failure(command, "cannot open folder '" + Utf8(name) + "': its file " + path + " holds " +
                         (error ? std::string("more") : std::to_string(size)) +
                         " bytes, more than the " + std::to_string(store::kMaxFolderBytes) +
                         " bytes a folder may hold; split it at a message boundary into files "
                         "of the folder directory below that size (each becomes a folder)");
    return false;
  }
  Failure(command, "cannot open folder '" + Utf8(name) + "': " + ErrorText(folder.last_error()));
  return false;
}

// Accepts only a full decimal string within 0..0x7FFFFFFF: "12x" stops at 'x', and "2147483648" is
// over the limit. The empty check is needed because strtol leaves end at the terminator for "",
// which would otherwise parse as 0.
bool ParseNumber(const std::string& text, int& number) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value > 0x7FFFFFFF) return false;
  number = static_cast<int>(value);
  return true;
}

int Folders(const Args& args) {
  if (args.size() != 1) return kUsageError;
  store::FolderSet set(Cp932(args[0]));
  for (const std::string& name : set.BuildFolderList()) std::printf("%s\n", Utf8(name).c_str());
  // Names that no folder name can represent are reported in their native form, because they cannot
  // be converted for printing.
  for (const std::string& native : set.unlisted()) {
    std::fprintf(stderr,
                 "mirlutil folders: left out '%s': no folder name can hold it; rename the file\n",
                 native.c_str());
  }
  // The exit status reflects whether buffered output to stdout could be written.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Count(const Args& args) {
  if (args.size() != 2) return kUsageError;
  MailFolder folder(Cp932(args[0]));
  if (!Open("count", folder, Cp932(args[1]))) return 1;
  std::printf("%d\n", folder.GetCount());
  return 0;
}

// A message file in the temporary directory, removed when done.
class TempMessageFile {
 public:
  // If creating or reopening the file fails, fd_ stays -1, which callers check through fd().
  TempMessageFile() : path_(platform::CreateTempFile(platform::kTempPrefix)) {
    if (!path_.empty()) fd_ = ::open(platform::NativePath(path_).c_str(), O_RDWR);
  }
  ~TempMessageFile() {
    // The file is closed and unlinked only when it was opened.
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(platform::NativePath(path_).c_str());
    }
  }
  TempMessageFile(const TempMessageFile&) = delete;
  TempMessageFile& operator=(const TempMessageFile&) = delete;
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }  // CP932

 private:
  std::string path_;
  int fd_ = -1;
};

// mbox (lines "From " between messages, ">From " quoted) -> message file (CR LF, dot-stuffed,
// each message ended by "."). The blank line mbox puts before each separator is dropped.
bool MboxToMessageFile(store::LineReader& mbox, store::FileWriter& out, int& messages) {
  std::string line;
  // A blank line is held back in blank_pending until the next line arrives. If that line is a
  // separator, the blank is dropped. For example, "Hi", "", "From x" writes only "Hi" before
  // ending the message; otherwise the blank is written first.
  bool in_message = false;
  bool blank_pending = false;
  // Counts a message and writes its "." terminator only if a separator has opened one, so an mbox
  // without separators yields zero messages.
  auto end_message = [&] {
    if (in_message) {
      ++messages;
      return out.AppendLine(".\n");
    }
    return true;
  };
  while (mbox.ReadLine(line)) {
    if (std::string_view(line).starts_with(kMboxSeparator)) {
      if (!end_message()) return false;
      in_message = true;
      blank_pending = false;
      continue;
    }
    if (!in_message) continue;  // text before the first separator is no message
    if (blank_pending && !out.AppendLine("\n")) return false;
    blank_pending = line == "\n";
    if (blank_pending) continue;
    // Removes one '>' from a quoted separator, so ">>From a" becomes ">From a". A bare "From "
    // line never reaches this point because it is a separator.
    const size_t quotes = line.find_first_not_of('>');
    if (quotes > 0 && quotes != std::string::npos &&
        std::string_view(line).substr(quotes).starts_with(kMboxSeparator)) {
      line.erase(0, 1);
    }
    // Dot-stuffing: a line starting with '.' gets a second '.', so it cannot be mistaken for the
    // "." terminator.
    if (line[0] == '.' && !out.Append(".")) return false;
    if (!out.AppendLine(line)) return false;
  }
  // Reader failure is checked before the last message is ended. A held-back blank line at end of
  // file is dropped.
  return !mbox.failed() && end_message() && out.Flush();
}

int ImportMbox(const Args& args) {
  if (args.size() != 3) return kUsageError;
  MailFolder folder(Cp932(args[0]));
  if (!Open("import-mbox", folder, Cp932(args[1]))) return 1;
  store::LineReader mbox;
  if (!mbox.OpenFile(Cp932(args[2]))) {
    return Failure("import-mbox", "cannot read '" + args[2] + "': " + std::strerror(errno));
  }
  TempMessageFile temp;
  if (temp.fd() < 0) return Failure("import-mbox", "cannot create a temporary file");
  store::FileWriter out(store::SystemFileIo(), temp.fd(), 0);
  int messages = 0;
  if (!MboxToMessageFile(mbox, out, messages)) {
    return Failure("import-mbox", std::string("cannot convert the mbox: ") + std::strerror(errno));
  }
  // Reports how much the folder count grew, not the converter's own message tally.
  const int before = folder.GetCount();
  if (!folder.AppendFile(temp.path())) {
    return Failure("import-mbox", "nothing imported: " + ErrorText(folder.last_error()));
  }
  std::printf("%d\n", folder.GetCount() - before);
  return 0;
}

int ExportMbox(const Args& args) {
  if (args.size() != 3) return kUsageError;
  MailFolder folder(Cp932(args[0]));
  if (!Open("export-mbox", folder, Cp932(args[1]))) return 1;
  const std::string path = args[2];
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return Failure("export-mbox", "cannot create '" + path + "': " + std::strerror(errno));
  store::FileWriter out(store::SystemFileIo(), fd, 0);
  std::string line;
  bool ok = true;
  // Reverses the import: ".." loses one dot, and any line whose text after its leading '>' begins
  // "From " gains one '>'. So "From x" becomes ">From x" and ">From x" becomes ">>From x". Each
  // message is followed by a blank line.
  for (int i = 0; ok && i < folder.GetCount(); ++i) {
    folder.SeekMessage(i);
    ok = out.Append(kExportSeparator);
    bool ended = false;
    while (ok && !ended && folder.ReadLine(line)) {
      ended = line == ".\n";
      if (ended) break;
      std::string_view text = line;
      if (text.starts_with("..")) text.remove_prefix(1);
      const size_t quotes = text.find_first_not_of('>');
      if (quotes != std::string_view::npos && text.substr(quotes).starts_with(kMboxSeparator)) {
        ok = out.Append(">");
      }
      ok = ok && out.Append(text);
    }
    // A message that runs out of lines before ".\n" fails the whole export.
    ok = ok && ended && out.Append("\n");
  }
  // fsync after the flush, so success means the data reached the disk.
  ok = ok && out.Flush() && ::fsync(fd) == 0;
  // close runs first so the descriptor is released even when writing already failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok) return Failure("export-mbox", std::string("cannot write '") + path + "'");
  return 0;
}

int Find(const Args& args) {
  // Matching is case-sensitive only when the fourth argument is exactly "--case".
  if (args.size() != 3 && !(args.size() == 4 && args[3] == "--case")) return kUsageError;
  MailFolder folder(Cp932(args[0]));
  if (!Open("find", folder, Cp932(args[1]))) return 1;
  const std::string text = Cp932(args[2]);
  const bool case_sensitive = args.size() == 4;
  // FindText returns a negative number when nothing more matches. Each new search starts after the
  // last hit, so every matching message number is printed once, in ascending order.
  for (int i = folder.FindText(0, text, case_sensitive); i >= 0;
       i = folder.FindText(i + 1, text, case_sensitive)) {
    std::printf("%d\n", i);
  }
  return 0;
}

int Delete(const Args& args) {
  int number = 0;
  if (args.size() != 3 || !ParseNumber(args[2], number)) return kUsageError;
  MailFolder folder(Cp932(args[0]));
  if (!Open("delete", folder, Cp932(args[1]))) return 1;
  // Negative numbers are already rejected by ParseNumber. This check gives a message that names
  // the folder's size.
  if (number >= folder.GetCount()) {
    return Failure("delete", "no message " + args[2] + " (the folder holds " +
                                 std::to_string(folder.GetCount()) + ")");
  }
  if (!folder.DeleteMessage(number)) return Failure("delete", ErrorText(folder.last_error()));
  return 0;
}

int RebuildIndex(const Args& args) {
  if (args.size() != 2) return kUsageError;
  const std::string home = Cp932(args[0]);
  const std::string name = Cp932(args[1]);
  MailFolder folder(home);
  // Opening first settles any change left unfinished, so the rebuild sees whole messages.
  if (!Open("rebuild-index", folder, name)) return 1;
  // The folder is closed before its index file is unlinked. The second open then finds no index
  // file. If the index file is absent, unlink fails and the command stops.
  folder.CloseFolder();
  const std::string index = store::MakeFolderPaths(home, name).index;
  if (::unlink(index.c_str()) != 0) {
    return Failure("rebuild-index", "cannot remove '" + index + "': " + std::strerror(errno));
  }
  if (!Open("rebuild-index", folder, name)) return 1;
  std::printf("%d\n", folder.GetCount());
  return 0;
}

// Each entry holds a command name, its usage line and its handler. Handlers return kUsageError for
// wrong arguments.
constexpr Command kCommands[] = {
    {"folders", "folders HOME", Folders},
    {"count", "count HOME FOLDER", Count},
    {"import-mbox", "import-mbox HOME FOLDER FILE", ImportMbox},
    {"export-mbox", "export-mbox HOME FOLDER FILE", ExportMbox},
    {"find", "find HOME FOLDER TEXT [--case]", Find},
    {"delete", "delete HOME FOLDER N", Delete},
    {"rebuild-index", "rebuild-index HOME FOLDER", RebuildIndex},
};

}  // namespace

// The span refers to a static array, so it stays valid for the whole program.
std::span<const Command> StoreCommands() { return kCommands; }

}  // namespace mirlutil
