/*
 * Carries out the folder commands on the files under FORDER and IDX and returns each outcome as a
 * FolderResult with its CP932 text. ReadFolderNames is the one view of which folders exist. It
 * rescans the directory on every call, sorts the names and refills unlisted_, so the list, the
 * existence checks and the move target all see the disk as it is now. Names are checked before any
 * file is touched. The file work goes through MailFolder or FolderJournal, so an unfinished change
 * is settled before a folder's files are moved.
 */
#include "core/store/folder_set.h"

#include <dirent.h>

#include <algorithm>
#include <array>

#include "core/store/cp932_text.h"
#include "core/store/folder_journal.h"
#include "core/store/folder_paths.h"
#include "core/store/store_texts.h"
#include "lib/platform/file_name.h"

namespace store {
namespace {

// BuildFolderList makes these the first four rows, in this order.
constexpr std::array<std::string_view, 4> kSystemFolders = {kInboxName, kTrashName, kKeepTrayName,
                                                            kOutboxName};

// Only the first occurrence of the placeholder is replaced; a pattern without it is returned
// unchanged.
std::string Format(std::string_view pattern, std::string_view placeholder, std::string_view value) {
  std::string text(pattern);
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

FolderResult Result(FolderResult::Code code, std::string message = {}) {
  return FolderResult{code, std::move(message)};
}

// Case-insensitive order comes first; names equal apart from case fall back to byte order so the
// sort is total, e.g. "Abc" before "abc".
bool ListOrder(const std::string& a, const std::string& b) {
  const int order = CompareNamesIgnoringCase(a, b);
  return order != 0 ? order < 0 : a < b;
}

}  // namespace

FolderSet::FolderSet(std::string home_dir, FileIo& io) : home_dir_(std::move(home_dir)), io_(io) {}

bool FolderSet::IsSystemFolder(std::string_view name) {
  return std::find(kSystemFolders.begin(), kSystemFolders.end(), name) != kSystemFolders.end();
}

std::vector<std::string> FolderSet::ReadFolderNames() {
  std::vector<std::string> names;
  unlisted_.clear();
  const std::string directory = platform::NativePath(FolderDirectory(home_dir_));
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string native = entry->d_name;
    if (native == "." || native == "..") continue;
    if (!io_.IsRegularFile(directory + "/" + native)) continue;
    std::string name = platform::ProgramName(native);
    // "café" would show as "caf〓", and opening that would make a new, empty folder.
    if (platform::NativePath(name) != native) {
      unlisted_.push_back(native);
      continue;
    }
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), ListOrder);
  return names;
}

// The scan repeats on each call; `except` is skipped by exact bytes, while the match against
// `name` ignores case.
bool FolderSet::HasFolder(std::string_view name, std::string_view except) {
  for (const std::string& folder : ReadFolderNames()) {
    if (folder != except && EqualNamesIgnoringCase(folder, name)) return true;
  }
  return false;
}

std::vector<std::string> FolderSet::BuildFolderList() {
  // The result is not checked; if the directory still cannot be read, no names come back and each
  // system folder is opened, which creates its files.
  io_.MakeDirectory(platform::NativePath(FolderDirectory(home_dir_)));
  std::vector<std::string> names = ReadFolderNames();
  std::vector<std::string> rows;
  for (std::string_view system : kSystemFolders) {
    // The match is exact, so a user folder differing from a system name only in letter case stays
    // among the user rows.
    const auto found = std::find(names.begin(), names.end(), system);
    if (found != names.end()) {
      names.erase(found);
    } else {
      MailFolder folder(home_dir_, io_);
      // OpenFolder creates the missing files; its result is not checked, so the row is listed
      // either way.
      folder.OpenFolder(std::string(system));
    }
    rows.emplace_back(system);
  }
  rows.insert(rows.end(), names.begin(), names.end());
  return rows;
}

std::vector<std::string> FolderSet::SelectionNames() {
  std::vector<std::string> names = ReadFolderNames();
  std::erase_if(names,
                [](const std::string& name) { return name == kTrashName || name == kOutboxName; });
  return names;
}

FolderResult FolderSet::CheckNewName(const std::string& name) {
  using Code = FolderResult::Code;
  if (name.empty()) return Result(Code::kEmptyName, std::string(kNoFolderNameText));
  if (name.size() > kMaxFolderNameBytes) {
    return Result(Code::kNameTooLong,
                  Format(kFolderNameTooLongText, "%1", std::to_string(kMaxFolderNameBytes)));
  }
  if (!IsUsableFolderName(name)) {
    return Result(Code::kUnusableName, std::string(kUnusableFolderNameText));
  }
  // 128 CP932 bytes of half-width kana are 384 bytes on disk, past what a file name may be.
  if (!FitsFileSystemName(name)) {
    return Result(Code::kNameTooLong,
                  Format(kFolderNameTooLongOnDiskText, "%1", std::to_string(kMaxNativeNameBytes)));
  }
  // A name that differs from an existing folder only in letter case is refused too.
  if (HasFolder(name)) return Result(Code::kExists, Format(kFolderExistsText, "%s", name));
  return {};
}

FolderResult FolderSet::CreateFolder(const std::string& name) {
  FolderResult check = CheckNewName(name);
  if (!check.ok()) return check;
  MailFolder folder(home_dir_, io_);
  if (!folder.OpenFolder(name)) return Result(FolderResult::Code::kFailed);
  return {};
}

FolderResult FolderSet::RenameFolder(const std::string& old_name, const std::string& new_name) {
  using Code = FolderResult::Code;
  if (IsSystemFolder(old_name)) {
    return Result(Code::kSystemFolder, Format(kSystemFolderRenameText, "%s", old_name));
  }
  // This returns before CheckNewName, which would otherwise find the folder itself under the new
  // spelling and report it as existing.
  if (EqualNamesIgnoringCase(old_name, new_name)) return {};
  FolderResult check = CheckNewName(new_name);
  if (!check.ok()) return check;
  const FolderPaths from = MakeFolderPaths(home_dir_, old_name);
  const FolderPaths to = MakeFolderPaths(home_dir_, new_name);
  // A change left unfinished is settled under the old name, where its record lies.
  if (!IsUsableFolderName(old_name) || !FolderJournal::Recover(io_, from) ||
      !io_.Rename(from.folder, to.folder)) {
    return Result(Code::kFailed);
  }
  // A folder without an index is renamed on its own; when the index rename fails, the folder file
  // is moved back so the two names stay paired.
  if (io_.IsRegularFile(from.index) && !io_.Rename(from.index, to.index)) {
    io_.Rename(to.folder, from.folder);
    return Result(Code::kFailed);
  }
  // The old and new paths share both directories, so syncing these makes both renames durable.
  if (!io_.SyncDirectory(from.folder_dir) || !io_.SyncDirectory(from.index_dir)) {
    return Result(Code::kFailed);
  }
  return {};
}

FolderResult FolderSet::DeleteFolder(const std::string& name) {
  using Code = FolderResult::Code;
  if (IsSystemFolder(name)) {
    return Result(Code::kSystemFolder, Format(kSystemFolderDeleteText, "%s", name));
  }
  if (!IsUsableFolderName(name)) return Result(Code::kFailed);
  const FolderPaths paths = MakeFolderPaths(home_dir_, name);
  // The side files are removed too, so a leftover record or temporary index cannot be taken up by
  // a later folder of the same name; the first failure stops the chain.
  if (!io_.Remove(paths.folder) || !io_.Remove(paths.index) || !io_.Remove(paths.journal) ||
      !io_.Remove(paths.journal_temp) || !io_.Remove(paths.index_temp) ||
      !io_.SyncDirectory(paths.folder_dir)) {
    return Result(Code::kFailed);
  }
  return {};
}

FolderResult FolderSet::ClearFolder(const std::string& name) {
  MailFolder folder(home_dir_, io_);
  if (!folder.OpenFolder(name) || !folder.Clear()) return Result(FolderResult::Code::kFailed);
  return {};
}

FolderResult FolderSet::DeleteMessageToTrash(MailFolder& shown, int m) {
  // A message shown in the trash is deleted without a copy; otherwise the copy must succeed first,
  // so a failed copy leaves the message in place.
  if (shown.GetName() != kTrashName && !shown.CopyMessageTo(m, std::string(kTrashName))) {
    return Result(FolderResult::Code::kFailed);
  }
  if (!shown.DeleteMessage(m)) return Result(FolderResult::Code::kFailed);
  return {};
}

FolderResult FolderSet::CheckMoveTarget(const MailFolder& shown, const std::string& target) {
  using Code = FolderResult::Code;
  if (target.empty()) return Result(Code::kNoTarget, std::string(kNoTargetFolderText));
  if (target.size() > kMaxFolderNameBytes) {
    return Result(Code::kTargetTooLong,
                  Format(kTargetNameTooLongText, "%d", std::to_string(kMaxFolderNameBytes)));
  }
  if (target == kOutboxName) return Result(Code::kTargetIsOutbox, std::string(kTargetIsOutboxText));
  if (EqualNamesIgnoringCase(target, shown.GetName())) {
    return Result(Code::kTargetIsShown, std::string(kTargetIsShownText));
  }
  if (!IsUsableFolderName(target)) {
    return Result(Code::kUnusableName, std::string(kUnusableFolderNameText));
  }
  return {};
}

FolderResult FolderSet::MoveMessage(MailFolder& shown, int m, const std::string& target) {
  FolderResult check = CheckMoveTarget(shown, target);
  if (!check.ok()) return check;
  // A name typed in other letter case means the folder that exists.
  std::string folder = target;
  // Later matches overwrite earlier ones, so the last case variant in list order wins; with no
  // match the typed name stays and CopyMessageTo creates that folder.
  for (const std::string& name : ReadFolderNames()) {
    if (EqualNamesIgnoringCase(name, target)) folder = name;
  }
  // The copy comes before the delete: a failure between the two leaves the message in both
  // folders, never in neither.
  if (!shown.CopyMessageTo(m, folder) || !shown.DeleteMessage(m)) {
    return Result(FolderResult::Code::kSaveFailed, std::string(kSaveFailedText));
  }
  return {};
}

}  // namespace store
