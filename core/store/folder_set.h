// The set of folders: the files of HOME/FORDER, the four system folders that always exist,
// and the folder commands' work on them (new, rename, delete, clear, deleting mail into the
// trash, moving mail). Results carry the text the user is to be shown; the GUI asks the
// questions and shows the texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/file_io.h"
#include "core/store/mail_folder.h"

namespace store {

struct [[nodiscard]] FolderResult {
  enum class Code {
    kOk,
    kEmptyName,       // new or renamed folder without a name
    kNameTooLong,     // new or renamed folder name over kMaxFolderNameBytes
    kUnusableName,    // a name that can be no file in the folder directory
    kExists,          // a folder of that name exists (letter case ignored)
    kSystemFolder,    // rename or delete of a system folder
    kNoTarget,        // move without a target
    kTargetTooLong,   // move target name over kMaxFolderNameBytes
    kTargetIsOutbox,  // move into the outbox
    kTargetIsShown,   // move into the folder the mail comes from
    kSaveFailed,      // the copy or the delete of a move failed
    kFailed,          // a file operation failed (no text of its own)
  };
  Code code = Code::kOk;
  std::string message;  // CP932, empty when there is nothing to show
  bool ok() const { return code == Code::kOk; }
};

class FolderSet {
 public:
  explicit FolderSet(std::string home_dir, FileIo& io = SystemFileIo());

  // The folder list: creates the folder directory and any missing system folder; rows
  // 0-3 are the system folders, the user folders follow in sorted order.
  std::vector<std::string> BuildFolderList();
  // Files of the folder directory that the last BuildFolderList left out (native names):
  // names with no CP932 form, which no folder name could open.
  const std::vector<std::string>& unlisted() const { return unlisted_; }
  // The folder selection box: every folder but the trash and the outbox, sorted.
  std::vector<std::string> SelectionNames();
  static bool IsSystemFolder(std::string_view name);

  FolderResult CheckNewName(const std::string& name);
  FolderResult CreateFolder(const std::string& name);
  // Renaming to the same name in other letter case does nothing and succeeds.
  FolderResult RenameFolder(const std::string& old_name, const std::string& new_name);
  FolderResult DeleteFolder(const std::string& name);
  // The caller closes its own MailFolder first when `name` is the folder it shows.
  FolderResult ClearFolder(const std::string& name);

  // Deletes message m of the shown folder: first copied into the trash unless the shown
  // folder is the trash, then deleted.
  FolderResult DeleteMessageToTrash(MailFolder& shown, int m);
  // The refusals of a move, checked once before the selected mails are moved.
  FolderResult CheckMoveTarget(const MailFolder& shown, const std::string& target);
  // Moves message m of the shown folder into `target` (created when missing).
  FolderResult MoveMessage(MailFolder& shown, int m, const std::string& target);

 private:
  // Every plain file of the folder directory, in list order.
  std::vector<std::string> ReadFolderNames();
  bool HasFolder(std::string_view name, std::string_view except = {});

  std::string home_dir_;
  FileIo& io_;
  std::vector<std::string> unlisted_;
};

}  // namespace store
