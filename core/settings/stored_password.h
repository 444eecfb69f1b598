// The login password kept for the connect dialog, in the sub-key UserPass: Password holds
// every byte with its top bit inverted as two lowercase hex digits, PassSize the length of
// that text. A text that is empty, malformed or of another length counts as no password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirl {

class StoredPassword {
 public:
  // The current user's hive, or a hive file of its own (native path).
  StoredPassword();
  explicit StoredPassword(std::string hive_path);

  std::optional<std::string> Load() const;
  // An empty password removes the stored one.
  bool Save(std::string_view password) const;
  bool Remove() const;

  static std::string Encode(std::string_view password);
  static std::optional<std::string> Decode(std::string_view text);

 private:
  bool Write(std::string_view text) const;

  std::string hive_path_;
};

}  // namespace mirl
