/*
 * Keeps the header filter's eighteen flags and stores each as a number under the Filter sub-key.
 * The values are FilterStr0 to FilterStr15 for the fixed entries, plus one for hide-all and one
 * for show-others. ShowField matches a header line against the entry names in table order.
 */
#include "core/settings/header_filter.h"

#include <string>

#include "core/settings/registry_key.h"

namespace mirl {
namespace {

// "From " cannot match a "From: " field, since their fifth bytes differ, so the two entries stay
// apart.
constexpr std::array<std::string_view, HeaderFilter::kEntryCount> kEntryNames = {
    "Cc: ",           "Content-Type: ", "Content-Length: ", "Date: ",
    "From ",          "From: ",         "In-Reply-To: ",    "Message-Id: ",
    "Mime-Version: ", "Received: ",     "Reply-To: ",       "Return-Path: ",
    "Sender: ",       "Status: ",       "Subject: ",        "To: "};

constexpr std::string_view kHideAllValue = "AllNoDsp";
constexpr std::string_view kShowOthersValue = "OtherDsp";

std::string EntryValueName(int i) { return "FilterStr" + std::to_string(i); }

// Only A to Z change, so bytes of double-byte characters pass through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The names are ASCII: a lead byte of a double-byte character in the field can never equal
// a byte of the name, so comparing byte by byte never matches half a character.
bool BeginsWithAnyCase(std::string_view field, std::string_view name) {
  if (field.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (LowerAscii(field[i]) != LowerAscii(name[i])) return false;
  }
  return true;
}

}  // namespace

HeaderFilter::HeaderFilter() { show_.fill(true); }

bool HeaderFilter::show_entry(int i) const {
  return i >= 0 && i < kEntryCount && show_[static_cast<size_t>(i)];
}

void HeaderFilter::set_show_entry(int i, bool show) {
  if (i >= 0 && i < kEntryCount) show_[static_cast<size_t>(i)] = show;
}

std::string_view HeaderFilter::EntryName(int i) {
  return i >= 0 && i < kEntryCount ? kEntryNames[static_cast<size_t>(i)] : std::string_view();
}

void HeaderFilter::Load(RegistryKey& key) {
  // Each value's default is the current flag, so a missing value keeps what the object held before
  // Load.
  hide_all_ = key.ReadNumber(kSubKey, kHideAllValue, hide_all_ ? 1 : 0) != 0;
  show_others_ = key.ReadNumber(kSubKey, kShowOthersValue, show_others_ ? 1 : 0) != 0;
  for (int i = 0; i < kEntryCount; ++i) {
    bool& show = show_[static_cast<size_t>(i)];
    show = key.ReadNumber(kSubKey, EntryValueName(i), show ? 1 : 0) != 0;
  }
}

bool HeaderFilter::Save(RegistryKey& key) const {
  // The eighteen writes go out together; only EndUpdate's result is returned, and the single
  // writes are not checked.
  key.BeginUpdate();
  key.WriteNumber(kSubKey, kHideAllValue, hide_all_ ? 1 : 0);
  key.WriteNumber(kSubKey, kShowOthersValue, show_others_ ? 1 : 0);
  for (int i = 0; i < kEntryCount; ++i) {
    key.WriteNumber(kSubKey, EntryValueName(i), show_[static_cast<size_t>(i)] ? 1 : 0);
  }
  return key.EndUpdate();
}

bool HeaderFilter::ShowField(std::string_view field) const {
  for (size_t i = 0; i < kEntryNames.size(); ++i) {
    // The first match wins: "subject: hi" matches entry 14 whatever its letter case, and that
    // entry's flag is returned.
    if (BeginsWithAnyCase(field, kEntryNames[i])) return show_[i];
  }
  return show_others_;
}

}  // namespace mirl
