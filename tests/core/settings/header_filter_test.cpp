/*
 * Checks HeaderFilter. It looks at which header lines ShowField passes by default and after
 * entries are turned off, and at EntryName at the edge of its table. It also runs a Load/Save
 * round trip through a RegistryKey on a hive file in a temporary directory, including what Load
 * does with stored numbers.
 */
#include "core/settings/header_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings/registry_key.h"

namespace mirl {
namespace {

TEST(HeaderFilterTest, ShowField) {
  HeaderFilter filter;
  // By default every line is shown, even an empty one and the envelope "From " line.
  for (const char* field : {"Received: x", "X-Mailer: y", "From x", ""})
    EXPECT_TRUE(filter.ShowField(field)) << field;

  filter.set_show_entry(9, false);   // Received:
  filter.set_show_entry(14, false);  // Subject:
  filter.set_show_entry(4, false);   // From (the envelope line)
  filter.set_show_others(false);
  struct Case {
    const char* field;
    bool shown;
  };
  // Matching ignores ASCII case but needs the entry's full text, including the space after the
  // colon. A line that matches no entry follows show_others.
  const Case cases[] = {
      {"Received: from a by b", false},
      {"RECEIVED: from a", false},
      {"subject: lower case", false},
      {"Subject:no space", false},  // no entry matches without the space: an "other" field
      {"From someone", false},
      {"From: someone", true},  // "From " does not begin "From: "
      {"X-Mailer: m", false},
      {"To: a@x", true},
      {"\x82\x73o: a@x", false},  // a double-byte character is no "T"
  };
  for (const Case& c : cases) EXPECT_EQ(filter.ShowField(c.field), c.shown) << c.field;
  EXPECT_EQ(HeaderFilter::EntryName(6), "In-Reply-To: ");
  // Index 16 is past the table, so it gives an empty name and show_entry reports false.
  EXPECT_EQ(HeaderFilter::EntryName(16), "");
  EXPECT_FALSE(filter.show_entry(16));
}

TEST(HeaderFilterTest, RegistryRoundTrip) {
  std::string dir = (std::filesystem::temp_directory_path() / "filter-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string hive = dir + "/hive.reg";
  {
    RegistryKey key(hive);
    ASSERT_TRUE(key.Open(kRegistryRootPath));
    HeaderFilter fresh;
    fresh.Load(key);  // nothing stored: the defaults stay
    EXPECT_FALSE(fresh.hide_all());
    EXPECT_TRUE(fresh.show_others());
    for (int i = 0; i < HeaderFilter::kEntryCount; ++i) EXPECT_TRUE(fresh.show_entry(i));

    HeaderFilter changed;
    changed.set_hide_all(true);
    changed.set_show_others(false);
    changed.set_show_entry(0, false);
    changed.set_show_entry(15, false);
    EXPECT_TRUE(changed.Save(key));
    // The reads show that entry i is stored as FilterStr<i>, with 1 for shown and 0 for hidden:
    // entry 15 reads 0 and entry 1 reads 1.
    EXPECT_EQ(key.ReadNumber("Filter", "FilterStr15", 7), 0);
    EXPECT_EQ(key.ReadNumber("Filter", "FilterStr1", 7), 1);
    EXPECT_EQ(key.ReadNumber("Filter", "AllNoDsp", 7), 1);
    EXPECT_TRUE(key.WriteNumber("Filter", "FilterStr3", 5));  // any non-zero number shows
  }
  RegistryKey key(hive);
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  HeaderFilter loaded;
  loaded.Load(key);
  EXPECT_TRUE(loaded.hide_all());
  EXPECT_FALSE(loaded.show_others());
  EXPECT_FALSE(loaded.show_entry(0));
  EXPECT_TRUE(loaded.show_entry(3));
  EXPECT_FALSE(loaded.show_entry(15));
  // This is reached only if no assert above has failed.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirl
