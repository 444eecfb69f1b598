/*
 * Keeps a registry hive as an ordered list of keys, each with its values, and converts it to and
 * from REGEDIT4 text. Key paths are stored normalized and without the HKEY_CURRENT_USER root, and
 * lookups scan keys and values one by one with EqualNames. Parse splits the text into lines, reads
 * key headers and value lines, and stores each value through Set. Format writes the keys in list
 * order and picks a quoted, dword or hex form for each value that Parse reads back.
 */
#include "lib/platform/hive_content.h"

#include <algorithm>
#include <cstdio>

#include "lib/platform/name_compare.h"

namespace platform {
namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
// Hex lists are wrapped once the output line reaches this column.
constexpr std::size_t kHexLineWidth = 76;

// Any byte below 0x20 counts; paths and names holding one are rejected.
bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Splits a key path at its separators; a '\' that is the trail byte of a double-byte
// character belongs to the name.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  // i steps by whole characters, so a backslash is only seen at a character start. "a\b" splits
  // into "a" and "b", and "a\" into "a" and an empty last name.
  for (std::size_t i = 0; i < path.size();) {
    if (path[i] == '\\') {
      names.push_back(path.substr(start, i - start));
      start = i + 1;
      ++i;
    } else {
      i += Cp932CharLength(path, i);
    }
  }
  // The last piece is always pushed, so the result is never empty; an empty path yields one empty
  // name.
  names.push_back(path.substr(start));
  return names;
}

// True when `path` is `ancestor` or lies below it.
bool IsSameOrBelow(std::string_view path, std::string_view ancestor) {
  const auto names = SplitPath(path);
  const auto ancestor_names = SplitPath(ancestor);
  // Comparison goes name by name, so "a\bc" is not below "a\b".
  if (names.size() < ancestor_names.size()) return false;
  for (std::size_t i = 0; i < ancestor_names.size(); ++i) {
    if (!EqualNames(names[i], ancestor_names[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at text[0] == '"'. Escapes are byte-wise: "\\" and "\""
// stand for one byte each; any other backslash is kept as it is.
bool ParseQuoted(std::string_view text, std::string& out, std::size_t& consumed) {
  out.clear();
  // Starts at 1 to skip the opening quote. consumed becomes the index just past the closing quote:
  // for "x\"y"=1, out is x"y and consumed is 6, the index of '='.
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      consumed = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
      out += text[i + 1];
      ++i;
    } else {
      out += c;
    }
  }
  // With no closing quote the text is rejected and consumed is left untouched.
  return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Escapes exactly the two bytes ParseQuoted unescapes, so any quoted text round-trips.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

bool ParseHexBytes(std::string_view list, std::string& bytes) {
  bytes.clear();
  list = TrimBlanks(list);
  if (list.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view token = TrimBlanks(list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // Each token must be exactly two hex digits. "0a, ff" gives two bytes, while "a", "0a,,ff" and
    // a trailing comma fail.
    if (token.size() != 2 || HexDigit(token[0]) < 0 || HexDigit(token[1]) < 0) return false;
    bytes += static_cast<char>(HexDigit(token[0]) * 16 + HexDigit(token[1]));
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

bool ParseHexNumber(std::string_view text, std::uint32_t& number) {
  // At most eight digits, so the number fits 32 bits without overflow.
  if (text.empty() || text.size() > 8) return false;
  number = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

bool IsTextString(const RegistryValue& value) {
  // Only REG_SZ data that ends in a NUL, with no control byte before it, is written as quoted
  // text. Any other text data takes a hex form, so newlines and inner NULs survive.
  if (value.type != kRegSz || value.data.empty() || value.data.back() != '\0') return false;
  return !HasControlByte(std::string_view(value.data).substr(0, value.data.size() - 1));
}

void AppendHexData(std::string& out, std::string_view prefix, std::string_view bytes) {
  out += prefix;
  // The starting column is the length since the last newline, so wrapping counts the value name
  // and prefix already on the line.
  std::size_t column = out.size() - out.rfind('\n') - 1;
  char hex[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      out += ',';
      ++column;
      // After the comma that reaches column 76 comes a backslash, a newline and a two-blank
      // indent, and counting restarts at 2.
      if (column >= kHexLineWidth) {
        out += "\\\n  ";
        column = 2;
      }
    }
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
    out += hex;
    column += 2;
  }
}

// Parses the data part of a value line (after '='). `more` yields continuation lines.
template <typename NextLine>
bool ParseData(std::string_view data, NextLine next_line, RegistryValue& value) {
  data = TrimBlanks(data);
  if (!data.empty() && data.front() == '"') {
    std::size_t consumed = 0;
    // The quoted text must be all that follows. The stored REG_SZ gets a closing NUL, which Format
    // strips again.
    if (!ParseQuoted(data, value.data, consumed) || !TrimBlanks(data.substr(consumed)).empty())
      return false;
    value.type = kRegSz;
    value.data += '\0';
    return true;
  }
  if (data.substr(0, 6) == "dword:") {
    const std::string_view digits = data.substr(6);
    std::uint32_t number = 0;
    // Exactly eight hex digits are needed. The number is stored little-endian, so 0x12345678
    // becomes the bytes 78 56 34 12.
    if (digits.size() != 8 || !ParseHexNumber(digits, number)) return false;
    value.type = kRegDword;
    value.data.clear();
    for (int shift = 0; shift < 32; shift += 8)
      value.data += static_cast<char>((number >> shift) & 0xFF);
    return true;
  }
  // Plain "hex:" means REG_BINARY; "hex(N):" carries the type N in hex, so "hex(2):" gives type 2.
  std::uint32_t type = kRegBinary;
  std::string_view list;
  if (data.substr(0, 4) == "hex:") {
    list = data.substr(4);
  } else if (data.substr(0, 4) == "hex(") {
    const std::size_t close = data.find("):");
    if (close == std::string_view::npos || !ParseHexNumber(data.substr(4, close - 4), type))
      return false;
    list = data.substr(close + 2);
  } else {
    return false;
  }
  std::string joined(TrimBlanks(list));
  // A trailing backslash joins the next raw line. next_line advances the caller's index, so Parse
  // learns how many lines the value took.
  while (!joined.empty() && joined.back() == '\\') {
    joined.pop_back();
    std::string_view continuation;
    if (!next_line(continuation)) return false;  // cut off inside the value
    joined += TrimBlanks(continuation);
  }
  if (!ParseHexBytes(joined, value.data)) return false;
  value.type = type;
  return true;
}

}  // namespace

std::string HiveContent::NormalizePath(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  const auto names = SplitPath(path);
  std::string normalized;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    if (name.empty()) {
      if (i + 1 == names.size() && i > 0) break;  // one trailing separator
      return {};
    }
    if (HasControlByte(name)) return {};
    if (!normalized.empty()) normalized += '\\';
    normalized += name;
  }
  return normalized;
}

bool HiveContent::ValidValueName(std::string_view name) { return !HasControlByte(name); }

HiveContent::Key* HiveContent::FindKey(std::string_view normalized_path) {
  // Linear scan; the first key whose path matches by EqualNames wins.
  for (Key& key : keys_) {
    if (EqualNames(key.path, normalized_path)) return &key;
  }
  return nullptr;
}

const HiveContent::Key* HiveContent::FindKey(std::string_view normalized_path) const {
  // Shares the non-const lookup. The pointer is into keys_, so adding a key may move what it
  // points to.
  return const_cast<HiveContent*>(this)->FindKey(normalized_path);
}

HiveContent::Key& HiveContent::AddKey(std::string_view normalized_path) {
  // Parents are added first, recursively. For "a\b\c" it adds "a" at length 1, then "a\b" at
  // length 3, then the key itself, so a key never comes before its parent in keys_.
  if (Key* key = FindKey(normalized_path)) return *key;
  // The keys above come first, as the registry editor lists them.
  const auto names = SplitPath(normalized_path);
  std::size_t parent_length = 0;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    parent_length += names[i].size() + (i > 0 ? 1 : 0);
    AddKey(normalized_path.substr(0, parent_length));
  }
  keys_.push_back(Key{std::string(normalized_path), {}});
  // The reference stays usable only until another key is added.
  return keys_.back();
}

bool HiveContent::HasKey(std::string_view path) const {
  const std::string normalized = NormalizePath(path);
  // An invalid path reports no key rather than failing.
  return !normalized.empty() && FindKey(normalized) != nullptr;
}

bool HiveContent::CreateKey(std::string_view path) {
  const std::string normalized = NormalizePath(path);
  if (normalized.empty()) return false;
  AddKey(normalized);
  return true;
}

const RegistryValue* HiveContent::Find(std::string_view path, std::string_view name) const {
  const std::string normalized = NormalizePath(path);
  const Key* key = normalized.empty() ? nullptr : FindKey(normalized);
  if (key == nullptr) return nullptr;
  for (const Value& value : key->values) {
    if (EqualNames(value.name, name)) return &value.value;
  }
  return nullptr;
}

bool HiveContent::Set(std::string_view path, std::string_view name, const RegistryValue& value) {
  const std::string normalized = NormalizePath(path);
  if (normalized.empty() || !ValidValueName(name)) return false;
  // Creates the key and its parents if needed. An existing value whose name matches is overwritten
  // in place; otherwise the value is appended. The empty name is the default value, written as @.
  Key& key = AddKey(normalized);
  for (Value& existing : key.values) {
    if (EqualNames(existing.name, name)) {
      existing.value = value;
      return true;
    }
  }
  key.values.push_back(Value{std::string(name), value});
  return true;
}

void HiveContent::DeleteKey(std::string_view path) {
  const std::string normalized = NormalizePath(path);
  if (normalized.empty()) return;
  // Removes the key and all its descendants; a path that matches no key changes nothing.
  std::erase_if(keys_, [&](const Key& key) { return IsSameOrBelow(key.path, normalized); });
}

bool HiveContent::Parse(std::string_view text) {
  // Replaces the whole content. Damaged text still leaves every part that could be read.
  keys_.clear();
  bool intact = true;
  std::vector<std::string_view> lines;
  // A final newline adds no extra empty line.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  std::string current_path;  // the key values belong to; empty when they have none
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimBlanks(lines[i]);
    if (line.empty() || line.front() == ';') continue;
    // The version header is accepted only as the first line.
    if (i == 0 && (line == "REGEDIT4" || line.starts_with("Windows Registry Editor"))) continue;
    if (line.front() == '[') {
      // Each header ends the previous key, so values after a broken or foreign header have no key
      // and mark the text damaged.
      current_path.clear();
      if (line.back() != ']') {
        intact = false;
        continue;
      }
      const std::string_view inner = line.substr(1, line.size() - 2);
      // Only headers of the form root, separator, path are kept, so "[HKEY_CURRENT_USERX\a]" and a
      // bare root header give no key. The bare one does not mark damage by itself.
      if (inner.size() > kRootName.size() &&
          EqualNames(inner.substr(0, kRootName.size()), kRootName) &&
          inner[kRootName.size()] == '\\') {
        current_path = NormalizePath(inner.substr(kRootName.size() + 1));
        if (current_path.empty()) intact = false;
      }
      // Keys of other roots and deletion entries ("[-...]") have no place in our hive.
      if (!current_path.empty()) AddKey(current_path);
      continue;
    }
    if (line.front() != '"' && line.front() != '@') {
      intact = false;
      continue;
    }
    std::string name;
    // 1 skips the "@" of the default value, whose name stays empty.
    std::size_t consumed = 1;
    if (line.front() == '"' && !ParseQuoted(line, name, consumed)) {
      intact = false;
      continue;
    }
    const std::string_view rest = TrimBlanks(line.substr(consumed));
    RegistryValue value;
    std::size_t next = i + 1;
    const auto next_line = [&](std::string_view& continuation) {
      if (next >= lines.size()) return false;
      continuation = lines[next++];
      return true;
    };
    if (rest.empty() || rest.front() != '=') {
      intact = false;
      continue;
    }
    // A "name=-" deletion line is skipped and does not count as damage.
    if (TrimBlanks(rest.substr(1)) == "-") continue;  // a deletion entry
    // ParseData runs before the key check, so a rejected multi-line value still has its
    // continuation lines consumed, and i = next - 1 skips them.
    if (!ParseData(rest.substr(1), next_line, value) || current_path.empty() ||
        !ValidValueName(name)) {
      intact = false;
      i = next - 1;
      continue;
    }
    i = next - 1;
    // A repeated value name overwrites the earlier one through Set.
    Set(current_path, name, value);
  }
  return intact;
}

std::string HiveContent::Format() const {
  // Keys come out in keys_ order and values in insertion order.
  std::string out = "REGEDIT4\n";
  for (const Key& key : keys_) {
    out += "\n[";
    out += kRootName;
    out += '\\';
    out += key.path;
    out += "]\n";
    for (const Value& value : key.values) {
      if (value.name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, value.name);
      }
      out += '=';
      const RegistryValue& data = value.value;
      if (IsTextString(data)) {
        AppendQuoted(out, std::string_view(data.data).substr(0, data.data.size() - 1));
      } else if (data.type == kRegDword && data.data.size() == 4) {
        std::uint32_t number = 0;
        // Reads the bytes little-endian, the reverse of the dword parse.
        for (int i = 3; i >= 0; --i)
          number = number << 8 | static_cast<unsigned char>(data.data[static_cast<std::size_t>(i)]);
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        out += digits;
      } else if (data.type == kRegBinary) {
        AppendHexData(out, "hex:", data.data);
      } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", data.type);
        AppendHexData(out, prefix, data.data);
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace platform
