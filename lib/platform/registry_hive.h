// The current user's registry, kept as a REGEDIT4 text file of our own ("registry.reg" in the
// configuration directory). Only HKEY_CURRENT_USER exists; key paths are relative to it,
// with '\' between names, and compare case-insensitively (ASCII letters only), as value
// names do. Data are raw bytes: REG_SZ carries its terminating zero, REG_DWORD four bytes
// little-endian.
//
// Two programs may share the file: every change is applied under a lock file to the file's
// current content and written atomically (temporary file, fsync, rename), mode 0600.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/platform/hive_content.h"

namespace platform {

class RegistryHive {
 public:
  // native_path: the hive file; its lock file is native_path + ".lock".
  explicit RegistryHive(std::string native_path);
  ~RegistryHive();
  RegistryHive(const RegistryHive&) = delete;
  RegistryHive& operator=(const RegistryHive&) = delete;

  const std::string& path() const { return path_; }

  bool KeyExists(std::string_view key_path);
  // Opens or creates the key and the keys above it; false when the file cannot be written.
  bool CreateKey(std::string_view key_path);
  std::optional<RegistryValue> QueryValue(std::string_view key_path, std::string_view name);
  // Creates the key when missing. Key and value names with control bytes are refused.
  bool SetValue(std::string_view key_path, std::string_view name, const RegistryValue& value);
  // Removes the key, its values and every key below it. A missing key succeeds.
  bool DeleteKey(std::string_view key_path);

  // A batch: the lock is held and the changes are kept in memory until the outermost
  // EndUpdate writes them at once. EndUpdate returns false when that write failed.
  bool BeginUpdate();
  bool EndUpdate();

 private:
  // Brings content_ up to the file on disk. Unless forced, an unchanged signature keeps
  // what was read; a change is always made to a fresh read, as the signature can miss a
  // rewrite (a reused inode within the clock's granularity).
  void Refresh(bool force = false);
  bool Lock();
  void Unlock();
  // Applies change to the current file content under the lock and writes the result.
  template <typename Change>
  bool Modify(Change change);
  bool WriteContent();

  std::string path_;
  HiveContent content_;
  bool content_damaged_ = false;
  bool readable_ = true;  // false when the file exists but could not be read
  // Identity of the file content_ was read from (device, inode, size, mtime, ctime).
  std::optional<std::string> loaded_signature_;
  int lock_fd_ = -1;
  int update_depth_ = 0;
  bool update_dirty_ = false;
};

}  // namespace platform
