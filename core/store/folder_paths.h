// Where a folder's files live below the home directory, as native paths, and which names
// can be folder names at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

struct FolderPaths {
  std::string folder_dir;  // HOME/FORDER
  std::string index_dir;   // HOME/IDX
  std::string folder;      // HOME/FORDER/name
  std::string index;       // HOME/IDX/name.IDX
  // Beside the index: the record of a change in progress, the same while it is being
  // written, and an index being rebuilt. None of them exists between operations.
  std::string journal;
  std::string journal_temp;
  std::string index_temp;
};

// The home directory (CP932) with a final "/".
std::string HomeWithSlash(const std::string& home_dir);
// "HOME/FORDER" (CP932).
std::string FolderDirectory(const std::string& home_dir);
// False for names that would leave the folder directory or name no file: empty, ".",
// "..", or holding "/" or NUL.
bool IsUsableFolderName(std::string_view name);
// A folder's files are named after it on disk (UTF-8, the index with ".IDX" and the like
// after it), within the file system's 255 bytes a name.
inline constexpr std::size_t kMaxNativeNameBytes = 255 - 4;
bool FitsFileSystemName(std::string_view name);

FolderPaths MakeFolderPaths(const std::string& home_dir, const std::string& name);

}  // namespace store
