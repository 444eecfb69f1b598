/*
 * Tests CreateTempFile and TempDirectory. Files made in a ScratchDir start with the directory and
 * the prefix, are empty, have mode 0600 and all differ from each other. Asking for a file in a
 * missing directory gives an empty string. The default directory follows TMPDIR and is /tmp when
 * TMPDIR is unset.
 */
#include "lib/platform/temp_file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>

#include "lib/platform/file_name.h"
#include "scratch_dir.h"

namespace platform {
namespace {

TEST(TempFileNameTest, CreatesDistinctEmptyPrivateFilesWithThePrefix) {
  testing_support::ScratchDir scratch;
  std::set<std::string> names;
  for (const std::string_view prefix :
       {kTempPrefix, kIndexTempPrefix, kTempPrefix, kIndexTempPrefix}) {
    const std::string path = CreateTempFile(prefix, scratch.path());
    ASSERT_FALSE(path.empty());
    // rfind with a start of 0 returns 0 only when the path begins with the directory, a slash and
    // the prefix.
    EXPECT_EQ(path.rfind(scratch.path() + "/" + std::string(prefix), 0), 0u) << path;
    struct stat info {};
    ASSERT_EQ(::stat(NativePath(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    names.insert(path);
  }
  // There are four calls over two repeated prefixes, so four distinct entries show that no name
  // was handed out twice.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_TRUE(CreateTempFile(kTempPrefix, scratch.File("missing-dir")).empty());
}

TEST(TempFileNameTest, TheTemporaryDirectoryFollowsTmpdir) {
  testing_support::ScratchDir scratch;
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", scratch.path().c_str(), 1);
  EXPECT_EQ(TempDirectory(), scratch.path());
  EXPECT_EQ(CreateTempFile(kTempPrefix).rfind(scratch.path() + "/mirl", 0), 0u);
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TempDirectory(), "/tmp");
  // This puts back the caller's TMPDIR, or leaves it unset if it was unset before the test.
  if (saved != nullptr) ::setenv("TMPDIR", previous.c_str(), 1);
}

}  // namespace
}  // namespace platform
