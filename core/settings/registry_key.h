// Access to the settings registry of the current user: one root key, values read and written
// in its sub-keys. Every store of the program (settings, user lists, key tables, templates,
// stored password) goes through this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/platform/registry_hive.h"

namespace mirl {

// The root key of all the program's settings, under HKEY_CURRENT_USER.
inline constexpr std::string_view kRegistryRootPath = "Software\\Hollin Works\\Mirl3";

class RegistryKey {
 public:
  // Strings are read through a buffer of this size, terminating zero included.
  static constexpr std::size_t kStringBufferSize = 1024;

  // The current user's hive (platform::HivePath()).
  RegistryKey();
  // A hive file of its own (native path); tests and tools use this.
  explicit RegistryKey(std::string hive_path);
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Closes the root key that is open, then opens or creates `root_path` under
  // HKEY_CURRENT_USER. An empty path leaves no key open and fails.
  bool Open(std::string_view root_path);
  void Close();
  bool IsOpen() const { return open_; }

  // Every operation below fails (or returns its default) when no root key is open, the
  // sub-key name is empty or the value name is empty. Each one opens the sub-key for that
  // call, creating it when missing: a read in a missing sub-key leaves it behind, empty.

  // At most 4 bytes, little-endian, zero-extended; longer or missing values give the default.
  // The registry type of the value is not checked.
  std::int32_t ReadNumber(std::string_view sub_key, std::string_view name,
                          std::int32_t default_value);
  // The text up to its terminating zero; a missing value, or one longer than
  // kStringBufferSize bytes with its terminator, gives the default.
  std::string ReadString(std::string_view sub_key, std::string_view name,
                         std::string_view default_value = {});
  // Raw bytes into buffer; size is the buffer size on entry and the byte count on return.
  // A value larger than the buffer fails.
  bool ReadBinary(std::string_view sub_key, std::string_view name, void* buffer, std::size_t& size);
  // The same into a string, failing above max_size bytes.
  bool ReadBinary(std::string_view sub_key, std::string_view name, std::string& bytes,
                  std::size_t max_size);

  bool WriteNumber(std::string_view sub_key, std::string_view name, std::int32_t value);
  // Stored with its terminating zero; text after an embedded zero is not stored.
  bool WriteString(std::string_view sub_key, std::string_view name, std::string_view text);
  bool WriteBinary(std::string_view sub_key, std::string_view name, const void* data,
                   std::size_t length);
  bool WriteBinary(std::string_view sub_key, std::string_view name, std::string_view bytes);

  // Removes the sub-key with all of its values.
  bool DeleteSubKey(std::string_view sub_key);

  // Between BeginUpdate and EndUpdate the hive file stays locked and the changes are
  // written in one atomic replacement at EndUpdate (a store rewriting its sub-key then
  // never leaves it half written). Calls nest. EndUpdate fails when the write failed.
  // No other RegistryKey of this process may write the same hive in between.
  bool BeginUpdate();
  bool EndUpdate();

 private:
  bool Usable(std::string_view sub_key, std::string_view name) const;
  std::string SubKeyPath(std::string_view sub_key) const;
  // Opens or creates the sub-key; false when that fails.
  bool OpenSubKey(const std::string& path);

  platform::RegistryHive hive_;
  std::string root_;
  bool open_ = false;
};

}  // namespace mirl
