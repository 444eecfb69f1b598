/*
 * Finds the settings directory: a process-wide override, then MIRL3_CONFIG_DIR, then an absolute
 * XDG_CONFIG_HOME, then the home directory. It also creates directories together with their
 * parents. The override is a function-local static, so one SetConfigDir call steers every later
 * ConfigDir and HivePath call.
 */
#include "lib/platform/config_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

constexpr const char* kHiveFileName = "registry.reg";

std::string& ConfigDirOverride() {
  static std::string dir;
  return dir;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void SetConfigDir(std::string_view native_dir) { ConfigDirOverride() = native_dir; }

std::string ConfigDir() {
  if (!ConfigDirOverride().empty()) return ConfigDirOverride();
  if (std::string dir = Environment("MIRL3_CONFIG_DIR"); !dir.empty()) return dir;
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (std::string xdg = Environment("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/')
    return xdg + "/Mirl3";
  std::string home = Environment("HOME");
  // When HOME is unset or empty, the password entry of the real user id is tried. "." is the last
  // resort, which gives "./.config/Mirl3".
  if (home.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
      home = entry->pw_dir;
  }
  if (home.empty()) home = ".";
  return home + "/.config/Mirl3";
}

std::string HivePath() { return ConfigDir() + "/" + kHiveFileName; }

bool MakeDirectories(const std::string& native_dir, unsigned mode) {
  if (native_dir.empty()) return false;
  if (IsDirectory(native_dir)) return true;
  const std::size_t slash = native_dir.find_last_of('/');
  // Parents are made first. For "/a/b" this recurses to "/a", whose only slash is at 0, so "/"
  // itself is never passed to mkdir.
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirectories(native_dir.substr(0, slash), mode)) return false;
  }
  if (::mkdir(native_dir.c_str(), static_cast<mode_t>(mode)) == 0) return true;
  // EEXIST counts as success when a directory is there, which covers one made by another process
  // between the check and mkdir.
  return errno == EEXIST && IsDirectory(native_dir);
}

}  // namespace platform
