// A settings file in the INI form, read the way the Windows profile functions read it:
// section and key names match case-insensitively (ASCII letters; CP932 characters whole),
// the first matching section and the first matching key in it win, blanks around names and
// values are dropped, a value enclosed in a pair of double or single quotes loses them, and
// values are the file's raw CP932 bytes. Lines end in CR LF or LF; lines starting with ';'
// are comments; lines that fit no form are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // False when the file cannot be read; every lookup then gives its default.
  bool Load(const std::string& native_path);
  void LoadText(std::string_view text);

  // The value, or `default_value` (less its trailing blanks) when the section or key is
  // missing, cut to fit a buffer of `buffer_size` bytes with its terminating zero: at most
  // buffer_size - 1 bytes, one byte fewer where the cut would split a double-byte character.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view default_value, std::size_t buffer_size) const;
  // The leading decimal number of the value (an optional sign, then digits; 0 when there are
  // none), wrapping at 32 bits. A missing key or an empty value gives `default_value`.
  std::int32_t GetInt(std::string_view section, std::string_view key,
                      std::int32_t default_value) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;
};

}  // namespace platform
