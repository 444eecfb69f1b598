/*
 * Wraps one platform::RegistryHive behind a root key path. Open records the root, and each call
 * joins it with a sub-key as root\sub_key. Reads create that sub-key before querying the value.
 * Numbers are stored as four little-endian bytes and strings with a terminating zero; BeginUpdate
 * and EndUpdate pass straight to the hive to batch writes.
 */
#include "core/settings/registry_key.h"

#include <cstring>

#include "lib/platform/config_dir.h"

namespace mirl {
namespace {

constexpr std::size_t kNumberSize = 4;

}  // namespace

RegistryKey::RegistryKey() : RegistryKey(platform::HivePath()) {}

RegistryKey::RegistryKey(std::string hive_path) : hive_(std::move(hive_path)) {}

RegistryKey::~RegistryKey() { Close(); }

// Close comes first and root_ is set only after CreateKey succeeds, so a failed Open leaves the
// key closed.
bool RegistryKey::Open(std::string_view root_path) {
  Close();
  if (root_path.empty()) return false;
  std::string root(root_path);
  if (!hive_.CreateKey(root)) return false;
  root_ = std::move(root);
  open_ = true;
  return true;
}

void RegistryKey::Close() {
  open_ = false;
  root_.clear();
}

bool RegistryKey::Usable(std::string_view sub_key, std::string_view name) const {
  return open_ && !sub_key.empty() && !name.empty();
}

std::string RegistryKey::SubKeyPath(std::string_view sub_key) const {
  std::string path = root_;
  path += '\\';
  path += sub_key;
  return path;
}

bool RegistryKey::OpenSubKey(const std::string& path) { return hive_.CreateKey(path); }

std::int32_t RegistryKey::ReadNumber(std::string_view sub_key, std::string_view name,
                                     std::int32_t default_value) {
  if (!Usable(sub_key, name)) return default_value;
  const std::string path = SubKeyPath(sub_key);
  if (!OpenSubKey(path)) return default_value;
  const auto value = hive_.QueryValue(path, name);
  if (!value.has_value() || value->data.size() > kNumberSize) return default_value;
  std::uint32_t number = 0;
  // Walks the bytes from last to first, so the first byte ends up least significant. Data 10 27
  // gives 0x2710, which is 10000; a single byte FF gives 255, while four FF bytes give -1 after
  // the cast.
  for (std::size_t i = value->data.size(); i-- > 0;) {
    number = number << 8 | static_cast<unsigned char>(value->data[i]);
  }
  return static_cast<std::int32_t>(number);
}

std::string RegistryKey::ReadString(std::string_view sub_key, std::string_view name,
                                    std::string_view default_value) {
  if (!Usable(sub_key, name)) return std::string(default_value);
  const std::string path = SubKeyPath(sub_key);
  if (!OpenSubKey(path)) return std::string(default_value);
  const auto value = hive_.QueryValue(path, name);
  // A value exactly kStringBufferSize bytes long is still accepted; longer ones give the default.
  if (!value.has_value() || value->data.size() > kStringBufferSize)
    return std::string(default_value);
  // Without a zero, find gives npos and substr keeps all the data.
  const std::size_t end = value->data.find('\0');
  return value->data.substr(0, end);
}

bool RegistryKey::ReadBinary(std::string_view sub_key, std::string_view name, std::string& bytes,
                             std::size_t max_size) {
  if (!Usable(sub_key, name)) return false;
  const std::string path = SubKeyPath(sub_key);
  if (!OpenSubKey(path)) return false;
  auto value = hive_.QueryValue(path, name);
  if (!value.has_value() || value->data.size() > max_size) return false;
  bytes = std::move(value->data);
  return true;
}

bool RegistryKey::ReadBinary(std::string_view sub_key, std::string_view name, void* buffer,
                             std::size_t& size) {
  std::string bytes;
  // size is the limit going in; on failure both size and the buffer keep their old contents.
  if (!ReadBinary(sub_key, name, bytes, size)) return false;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  size = bytes.size();
  return true;
}

bool RegistryKey::WriteNumber(std::string_view sub_key, std::string_view name, std::int32_t value) {
  if (!Usable(sub_key, name)) return false;
  const auto number = static_cast<std::uint32_t>(value);
  platform::RegistryValue data{platform::kRegDword, {}};
  // Always four bytes, low byte first, whatever the value: -1 is written as FF FF FF FF.
  for (std::size_t i = 0; i < kNumberSize; ++i)
    data.data += static_cast<char>((number >> (8 * i)) & 0xFF);
  return hive_.SetValue(SubKeyPath(sub_key), name, data);
}

bool RegistryKey::WriteString(std::string_view sub_key, std::string_view name,
                              std::string_view text) {
  if (!Usable(sub_key, name)) return false;
  // find gives npos when there is no zero, and substr then keeps the whole text.
  platform::RegistryValue data{platform::kRegSz, std::string(text.substr(0, text.find('\0')))};
  data.data += '\0';
  return hive_.SetValue(SubKeyPath(sub_key), name, data);
}

bool RegistryKey::WriteBinary(std::string_view sub_key, std::string_view name,
                              std::string_view bytes) {
  if (!Usable(sub_key, name)) return false;
  return hive_.SetValue(SubKeyPath(sub_key), name,
                        platform::RegistryValue{platform::kRegBinary, std::string(bytes)});
}

bool RegistryKey::WriteBinary(std::string_view sub_key, std::string_view name, const void* data,
                              std::size_t length) {
  // A null pointer is accepted only with length zero, which writes an empty binary value.
  if (data == nullptr && length > 0) return false;
  return WriteBinary(
      sub_key, name,
      std::string_view(static_cast<const char*>(data), data != nullptr ? length : 0));
}

bool RegistryKey::DeleteSubKey(std::string_view sub_key) {
  // Unlike the value calls, it needs no value name, only an open root and a sub-key name.
  if (!open_ || sub_key.empty()) return false;
  return hive_.DeleteKey(SubKeyPath(sub_key));
}

bool RegistryKey::BeginUpdate() { return hive_.BeginUpdate(); }

bool RegistryKey::EndUpdate() { return hive_.EndUpdate(); }

}  // namespace mirl
