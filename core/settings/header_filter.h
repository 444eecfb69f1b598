// Which header fields the body pane shows: none at all, or a choice for each of sixteen
// well-known fields plus one choice for every other field. Stored in the sub-key Filter.
#pragma once

#include <array>
#include <string_view>

namespace mirl {

class RegistryKey;

class HeaderFilter {
 public:
  static constexpr int kEntryCount = 16;
  static constexpr std::string_view kSubKey = "Filter";
  // String-table number of entry 0's header name; entry i uses kFirstNameString + i.
  static constexpr int kFirstNameString = 305;

  // All defaults: nothing hidden, every field shown.
  HeaderFilter();

  // Reads the sub-key Filter of `key` (open on the root key); missing values keep their
  // defaults.
  void Load(RegistryKey& key);
  // Writes all eighteen values; false when the hive could not be written.
  bool Save(RegistryKey& key) const;

  bool hide_all() const { return hide_all_; }
  void set_hide_all(bool hide) { hide_all_ = hide; }
  bool show_others() const { return show_others_; }
  void set_show_others(bool show) { show_others_ = show; }
  int entry_count() const { return kEntryCount; }
  // Out-of-range entries read as hidden and ignore changes.
  bool show_entry(int i) const;
  void set_show_entry(int i, bool show);
  // The header name of entry i, colon and space included ("Cc: "); empty out of range.
  static std::string_view EntryName(int i);

  // Whether a header field (the line as read, continuations joined) is shown: the first
  // entry whose name begins the field, letter case ignored, decides; a field that matches
  // none is shown when show_others() is on. Hide-all is the caller's business: it skips
  // the header altogether.
  bool ShowField(std::string_view field) const;

 private:
  bool hide_all_ = false;
  bool show_others_ = true;
  std::array<bool, kEntryCount> show_{};
};

}  // namespace mirl
