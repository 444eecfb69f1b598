/*
 * Reads INI text into sections of key-value entries in file order and answers lookups against
 * them. The scans for '=' and ']' step over CP932 characters, so a trail byte equal to the wanted
 * byte is not taken for it. GetString cuts its result to fit a caller's buffer size on a character
 * boundary, and GetInt reads a leading decimal number.
 */
#include "lib/platform/ini_file.h"

#include "lib/platform/atomic_file.h"
#include "lib/platform/name_compare.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// First position of `wanted` that is not the trail byte of a double-byte character.
std::size_t FindChar(std::string_view text, char wanted) {
  // i advances by whole characters, so only single bytes and lead bytes are compared.
  for (std::size_t i = 0; i < text.size(); i += Cp932CharLength(text, i)) {
    if (text[i] == wanted) return i;
  }
  return std::string_view::npos;
}

// The same, last position.
std::size_t FindLastChar(std::string_view text, char wanted) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i += Cp932CharLength(text, i)) {
    if (text[i] == wanted) found = i;
  }
  return found;
}

std::string_view Unquote(std::string_view value) {
  // Only a matching pair is removed: 'x' gives x, while "x' stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The longest prefix of at most `limit` bytes that ends on a character boundary.
std::string_view CutToFit(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // With limit 3, "ab" followed by a double-byte character gives "ab", because taking that
  // character would end at 4.
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + Cp932CharLength(text, end);
    if (next > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace

bool IniFile::Load(const std::string& native_path) {
  std::string text;
  const bool ok = ReadWholeFile(native_path, text);
  // An unreadable file clears the sections, just as empty text would.
  LoadText(ok ? text : std::string());
  return ok;
}

void IniFile::LoadText(std::string_view text) {
  sections_.clear();
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // current points into sections_ and is taken again after each push_back, which may move the
  // vector.
  Section* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The name runs to the last ']', so a name may hold one itself.
      const std::size_t close = FindLastChar(line, ']');
      if (close == std::string_view::npos) {
        current = nullptr;  // a broken header: its lines belong to no section
        continue;
      }
      sections_.push_back(Section{std::string(Trim(line.substr(1, close - 1))), {}});
      current = &sections_.back();
      continue;
    }
    const std::size_t equals = FindChar(line, '=');
    // Lines before the first header, lines after a broken header, and lines without '=' are
    // dropped. A value keeps any later '=' signs.
    if (current == nullptr || equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    // Empty keys are skipped. Duplicate keys are all kept, but Find returns the first.
    if (key.empty()) continue;
    current->entries.push_back(Entry{std::string(key), std::string(Trim(line.substr(equals + 1)))});
  }
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  // Both names are trimmed, as the stored ones were at load.
  section = Trim(section);
  key = Trim(key);
  for (const Section& candidate : sections_) {
    if (!EqualNames(candidate.name, section)) continue;
    // Only the first section of that name is searched.
    for (const Entry& entry : candidate.entries) {
      if (EqualNames(entry.key, key)) return std::string(Unquote(entry.value));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view default_value, std::size_t buffer_size) const {
  // buffer_size counts a terminator, so 0 and 1 both return empty text.
  if (buffer_size == 0) return {};
  const std::optional<std::string> value = Find(section, key);
  if (value.has_value()) return std::string(CutToFit(*value, buffer_size - 1));
  while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
  return std::string(CutToFit(default_value, buffer_size - 1));
}

std::int32_t IniFile::GetInt(std::string_view section, std::string_view key,
                             std::int32_t default_value) const {
  const std::optional<std::string> value = Find(section, key);
  // A present but empty value also gives the default. Other text is read up to its first
  // non-digit, so "12ab" gives 12 and "abc" gives 0.
  if (!value.has_value() || value->empty()) return default_value;
  std::string_view digits = *value;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint32_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // The sign is applied by unsigned negation: "-5" reads as 5, 0u - 5 wraps, and the cast yields
  // -5.
  if (negative) number = 0u - number;
  return static_cast<std::int32_t>(number);
}

}  // namespace platform
