/*
 * Finds the temporary directory and creates unique empty files in it with mkostemps, closing the
 * descriptor at once and returning the path through ProgramName.
 */
#include "lib/platform/temp_file_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "lib/platform/file_name.h"

namespace platform {

std::string TempDirectory() {
  if (const char* dir = std::getenv("TMPDIR"); dir != nullptr && *dir != '\0') return dir;
  struct stat info {};
  if (::stat("/tmp", &info) == 0 && S_ISDIR(info.st_mode)) return "/tmp";
  return ".";
}

std::string CreateTempFile(std::string_view prefix, const std::string& native_dir) {
  std::string path = native_dir.empty() ? TempDirectory() : native_dir;
  if (path.back() != '/') path += '/';
  path += prefix;
  path += "XXXXXX.tmp";
  // mkostemps keeps these last four characters, ".tmp", after the six X's it replaces.
  constexpr int kSuffixLength = 4;
  const int fd = ::mkostemps(path.data(), kSuffixLength, O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return ProgramName(path);
}

}  // namespace platform
