// The keys and values of a registry hive in memory, and their REGEDIT4 text form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Registry value types, numbered as the Windows registry numbers them.
enum RegistryType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
};

struct RegistryValue {
  std::uint32_t type = kRegNone;
  std::string data;  // raw bytes

  bool operator==(const RegistryValue&) const = default;
};

class HiveContent {
 public:
  struct Value {
    std::string name;
    RegistryValue value;
  };
  struct Key {
    std::string path;  // below HKEY_CURRENT_USER, no leading or trailing '\'
    std::vector<Value> values;
  };

  // Parses REGEDIT4 text. Lines that cannot be understood are skipped; returns false when
  // any were (the text was damaged), true when all of it was read.
  bool Parse(std::string_view text);
  // The REGEDIT4 text of the whole hive. Parse(Format()) gives back the same content.
  std::string Format() const;

  bool HasKey(std::string_view path) const;
  // Creates the key and the keys above it. False for an empty or invalid path.
  bool CreateKey(std::string_view path);
  const RegistryValue* Find(std::string_view path, std::string_view name) const;
  bool Set(std::string_view path, std::string_view name, const RegistryValue& value);
  // Removes the key and every key below it.
  void DeleteKey(std::string_view path);

  const std::vector<Key>& keys() const { return keys_; }

  // "a\\b\\" -> "a\\b"; empty when a name is empty or holds a control byte.
  static std::string NormalizePath(std::string_view path);
  static bool ValidValueName(std::string_view name);

 private:
  Key* FindKey(std::string_view normalized_path);
  const Key* FindKey(std::string_view normalized_path) const;
  Key& AddKey(std::string_view normalized_path);

  std::vector<Key> keys_;
};

}  // namespace platform
