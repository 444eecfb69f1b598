/*
 * Keeps the connect dialog's password in the hive: Save and Remove both go through Write, which
 * stores the encoded text and its length in one update, and Load returns the decoded text only
 * when the two agree.
 */
#include "core/settings/stored_password.h"

#include <cstdio>

#include "core/settings/registry_key.h"
#include "lib/platform/config_dir.h"

namespace mirl {
namespace {

constexpr std::string_view kUserPassKey = "UserPass";
constexpr std::string_view kPasswordValue = "Password";
constexpr std::string_view kPassSizeValue = "PassSize";
// Every byte is XORed with this, so 'A' (0x41) is stored as 0xC1, written "c1", and Decode turns
// "c1" back into 12 * 16 + 1 = 0xC1, then 0x41.
constexpr unsigned char kTopBit = 0x80;

// Accepts either case; -1 makes Decode refuse the whole text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

StoredPassword::StoredPassword() : StoredPassword(platform::HivePath()) {}

StoredPassword::StoredPassword(std::string hive_path) : hive_path_(std::move(hive_path)) {}

std::string StoredPassword::Encode(std::string_view password) {
  std::string text;
  char pair[3];
  for (const char c : password) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c) ^ kTopBit);
    text += pair;
  }
  return text;
}

std::optional<std::string> StoredPassword::Decode(std::string_view text) {
  // An odd length would leave half a pair; an empty text counts as no password.
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::string password;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    password += static_cast<char>((high * 16 + low) ^ kTopBit);
  }
  return password;
}

std::optional<std::string> StoredPassword::Load() const {
  RegistryKey key(hive_path_);
  if (!key.Open(kRegistryRootPath)) return std::nullopt;
  const std::string text = key.ReadString(kUserPassKey, kPasswordValue);
  const std::int32_t size = key.ReadNumber(kUserPassKey, kPassSizeValue, 0);
  // A missing PassSize reads as the default 0, so it never matches a non-empty text; a negative
  // one wraps to a huge size in the cast and never matches either.
  if (text.empty() || static_cast<std::size_t>(size) != text.size()) return std::nullopt;
  return Decode(text);
}

bool StoredPassword::Save(std::string_view password) const { return Write(Encode(password)); }

bool StoredPassword::Remove() const { return Write({}); }

bool StoredPassword::Write(std::string_view text) const {
  RegistryKey key(hive_path_);
  if (!key.BeginUpdate()) return false;
  bool ok = key.Open(kRegistryRootPath);
  ok = ok && key.WriteString(kUserPassKey, kPasswordValue, text);
  ok = ok && key.WriteNumber(kUserPassKey, kPassSizeValue, static_cast<std::int32_t>(text.size()));
  // EndUpdate runs even after a failed write, and true needs both it and every write to succeed.
  return key.EndUpdate() && ok;
}

}  // namespace mirl
