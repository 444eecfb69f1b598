/*
 * Manages signature files in the home directory. It lists the regular files ending in the
 * signature suffix, reads one as lines, and rewrites or deletes one by name. Writing and deleting
 * first require IsUsableSignatureName, which keeps the name a single entry of the home directory.
 */
#include "core/compose/signature_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/compose/compose_texts.h"
#include "core/store/cp932_text.h"
#include "core/store/folder_paths.h"
#include "lib/platform/atomic_file.h"
#include "lib/platform/file_name.h"

namespace compose {
namespace {

// "*.sig" as the file dialogs match it: the suffix in any letter case.
bool HasSignatureSuffix(std::string_view name) {
  // The strict ">" keeps a name that is only the suffix out of the list, while "A.SIG" matches.
  return name.size() > kSignatureSuffix.size() &&
         store::EqualNamesIgnoringCase(name.substr(name.size() - kSignatureSuffix.size()),
                                       kSignatureSuffix);
}

// A CR before each LF is dropped, and a final "\n" makes no empty last line, so empty text gives
// no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> ListSignatures(const std::string& home_dir) {
  std::vector<std::string> names;
  const std::string native_home = platform::NativePath(store::HomeWithSlash(home_dir));
  DIR* dir = ::opendir(native_home.c_str());
  if (dir == nullptr) return names;
  // Entries whose stat fails, or that are not regular files, are skipped. Because stat follows
  // links, a link to a regular file is listed.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!HasSignatureSuffix(name)) continue;
    struct stat info {};
    if (::stat((native_home + entry->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      continue;
    names.push_back(platform::ProgramName(name));
  }
  ::closedir(dir);
  // The names are sorted by byte value, not by locale.
  std::sort(names.begin(), names.end());
  return names;
}

std::string SignaturePath(const std::string& home_dir, const std::string& file_name) {
  return store::HomeWithSlash(home_dir) + file_name;
}

bool IsUsableSignatureName(const std::string& file_name) {
  return !file_name.empty() && file_name != "." && file_name != ".." &&
         file_name.find('/') == std::string::npos && file_name.find('\0') == std::string::npos;
}

bool ReadSignature(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  if (!platform::ReadWholeFile(platform::NativePath(path), text)) return false;
  lines = SplitLines(text);
  return true;
}

bool WriteSignature(const std::string& home_dir, const std::string& file_name,
                    const std::string& text) {
  if (!IsUsableSignatureName(file_name)) return false;
  std::string content;
  content.reserve(text.size() + 1);
  // Every line is rewritten to end in "\n": CR LF becomes LF, a last line without an end gets one,
  // and empty text writes an empty file.
  for (const std::string& line : SplitLines(text)) {
    content += line;
    content += '\n';
  }
  return platform::WriteFileAtomically(platform::NativePath(SignaturePath(home_dir, file_name)),
                                       content, 0644);
}

bool DeleteSignature(const std::string& home_dir, const std::string& file_name) {
  if (!IsUsableSignatureName(file_name)) return false;
  const std::string path = platform::NativePath(SignaturePath(home_dir, file_name));
  // A file that is already missing counts as deleted, so deleting twice still returns true.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace compose
