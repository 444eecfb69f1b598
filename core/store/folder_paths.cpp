/*
 * Builds the native paths of one folder's files and decides which names can be folders at all.
 * Every path starts from the home directory with exactly one final slash: the folder file lies in
 * FORDER, while the index and its three side files lie in IDX and share the base IDX/name.
 */
#include "core/store/folder_paths.h"

#include "lib/platform/file_name.h"

namespace store {

std::string HomeWithSlash(const std::string& home_dir) {
  // "/" is never a CP932 trail byte, so looking at the last byte is safe.
  if (!home_dir.empty() && home_dir.back() == '/') return home_dir;
  return home_dir + "/";
}

std::string FolderDirectory(const std::string& home_dir) {
  return HomeWithSlash(home_dir) + "FORDER";
}

bool IsUsableFolderName(std::string_view name) {
  // The view is built with an explicit length of 2 so that NUL is part of the searched set; a
  // plain "/\0" literal would end at the NUL.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool FitsFileSystemName(std::string_view name) {
  return platform::NativePath(name).size() <= kMaxNativeNameBytes;
}

FolderPaths MakeFolderPaths(const std::string& home_dir, const std::string& name) {
  const std::string home = HomeWithSlash(home_dir);
  FolderPaths paths;
  paths.folder_dir = platform::NativePath(home + "FORDER");
  paths.index_dir = platform::NativePath(home + "IDX");
  paths.folder = platform::NativePath(home + "FORDER/" + name);
  const std::string index_base = platform::NativePath(home + "IDX/" + name);
  // Every suffix here is four bytes, which is what the 4 taken off 255 in kMaxNativeNameBytes
  // leaves room for.
  paths.index = index_base + ".IDX";
  paths.journal = index_base + ".JNL";
  paths.journal_temp = index_base + ".JN~";
  paths.index_temp = index_base + ".IX~";
  return paths;
}

}  // namespace store
