/*
 * Tests the hive file behind the registry calls. The first write creates the file as 0600 inside a
 * 0700 directory. Each write merges with what other writers, including other processes, saved
 * since this object last read, so no value is lost. Writes between BeginUpdate and EndUpdate stay
 * in memory, where later queries see them, and reach the file only at the end. A damaged file is
 * loaded as far as possible, and its original bytes are saved beside it with a ".damaged" suffix
 * when it is next written. A file that cannot be read is never overwritten.
 */
#include "lib/platform/registry_hive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "scratch_dir.h"

namespace platform {
namespace {

constexpr const char* kKey = "Software\\Hollin Works\\Mirl3\\User";

// A string value as stored in the hive: its text followed by one NUL terminator byte.
RegistryValue Sz(std::string text) { return {kRegSz, text + std::string(1, '\0')}; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RegistryHiveTest, CreatesAPrivateFileInAPrivateDirectory) {
  testing_support::ScratchDir scratch;
  const std::string dir = scratch.File("config/Mirl3");
  RegistryHive hive(dir + "/registry.reg");
  ASSERT_TRUE(hive.SetValue(kKey, "HomeDir", Sz("/home/taro/mail")));

  struct stat info {};
  ASSERT_EQ(::stat((dir + "/registry.reg").c_str(), &info), 0);
  // Only the permission bits are compared, masked with 0777.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  RegistryHive reader(dir + "/registry.reg");
  // The value name is looked up in another letter case by a fresh object that reads the file.
  EXPECT_EQ(reader.QueryValue(kKey, "homedir"), Sz("/home/taro/mail"));
  EXPECT_FALSE(reader.QueryValue(kKey, "Missing").has_value());
}

TEST(RegistryHiveTest, AWriteKeepsWhatAnotherWriterWroteSinceWeLastRead) {
  testing_support::ScratchDir scratch;
  const std::string path = scratch.File("registry.reg");
  RegistryHive first(path);
  RegistryHive second(path);
  ASSERT_TRUE(first.SetValue(kKey, "A", Sz("1")));
  ASSERT_EQ(second.QueryValue(kKey, "A"), Sz("1"));  // second now holds a cached copy
  ASSERT_TRUE(first.SetValue(kKey, "B", Sz("2")));
  // The second object's write must keep B, which was written after its cached read, so the file is
  // reread before it is written.
  ASSERT_TRUE(second.SetValue(kKey, "C", Sz("3")));
  // Deleting a key that was never there still counts as success.
  ASSERT_TRUE(first.DeleteKey("Software\\Hollin Works\\Mirl3\\Other"));

  RegistryHive check(path);
  EXPECT_EQ(check.QueryValue(kKey, "A"), Sz("1"));
  EXPECT_EQ(check.QueryValue(kKey, "B"), Sz("2"));
  EXPECT_EQ(check.QueryValue(kKey, "C"), Sz("3"));
}

TEST(RegistryHiveTest, ConcurrentProcessesDoNotEraseEachOthersValues) {
  testing_support::ScratchDir scratch;
  const std::string path = scratch.File("registry.reg");
  constexpr int kWriters = 3;
  constexpr int kValuesEach = 25;
  pid_t children[kWriters];
  for (int writer = 0; writer < kWriters; ++writer) {
    children[writer] = ::fork();
    ASSERT_GE(children[writer], 0);
    if (children[writer] == 0) {
      RegistryHive hive(path);
      bool ok = true;
      for (int i = 0; i < kValuesEach; ++i) {
        // One writer batches pairs of writes, the others write one value at a time.
        if (writer == 0) hive.BeginUpdate();
        ok = hive.SetValue(kKey, "W" + std::to_string(writer) + "_" + std::to_string(i),
                           Sz(std::to_string(i))) &&
             ok;
        if (writer == 0) ok = hive.EndUpdate() && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child must exit normally with 0; a crash or a failed write both fail here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryHive hive(path);
  // All 75 values, 3 writers times 25 each, must be in the file at the end.
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kValuesEach; ++i) {
      EXPECT_EQ(hive.QueryValue(kKey, "W" + std::to_string(writer) + "_" + std::to_string(i)),
                Sz(std::to_string(i)));
    }
  }
}

TEST(RegistryHiveTest, ABatchReachesTheFileOnlyAtItsEnd) {
  testing_support::ScratchDir scratch;
  const std::string path = scratch.File("registry.reg");
  RegistryHive hive(path);
  ASSERT_TRUE(hive.SetValue(kKey, "Kept", Sz("old")));
  const std::string before = ReadFile(path);

  ASSERT_TRUE(hive.BeginUpdate());
  ASSERT_TRUE(hive.DeleteKey(kKey));
  ASSERT_TRUE(hive.SetValue(kKey, "New", Sz("new")));
  EXPECT_FALSE(hive.QueryValue(kKey, "Kept").has_value());  // the batch sees its own changes
  EXPECT_EQ(ReadFile(path), before);                        // the file does not, yet
  ASSERT_TRUE(hive.EndUpdate());

  RegistryHive check(path);
  EXPECT_FALSE(check.QueryValue(kKey, "Kept").has_value());
  EXPECT_EQ(check.QueryValue(kKey, "New"), Sz("new"));
}

TEST(RegistryHiveTest, ADamagedFileIsRepairedAndItsOriginalKept) {
  testing_support::ScratchDir scratch;
  const std::string path = scratch.File("registry.reg");
  const std::string damaged =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Hollin "
      "Works\\Mirl3\\User]\n\"HomeDir\"=\"/m\"\n\"Sig";
  std::ofstream(path, std::ios::binary) << damaged;

  RegistryHive hive(path);
  EXPECT_EQ(hive.QueryValue(kKey, "HomeDir"), Sz("/m"));
  ASSERT_TRUE(hive.SetValue(kKey, "MailCode", {kRegDword, std::string("\x01\0\0\0", 4)}));
  // The damaged bytes are kept unchanged in the ".damaged" file once the hive is written again.
  EXPECT_EQ(ReadFile(path + ".damaged"), damaged);
  RegistryHive check(path);
  EXPECT_EQ(check.QueryValue(kKey, "HomeDir"), Sz("/m"));
  EXPECT_TRUE(check.QueryValue(kKey, "MailCode").has_value());
}

TEST(RegistryHiveTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // A root process can read a file with mode 0, so the unreadable case cannot be set up.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  testing_support::ScratchDir scratch;
  const std::string path = scratch.File("registry.reg");
  std::ofstream(path) << "REGEDIT4\n";
  ::chmod(path.c_str(), 0);
  RegistryHive hive(path);
  EXPECT_FALSE(hive.SetValue(kKey, "X", Sz("1")));
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadFile(path), "REGEDIT4\n");
}

}  // namespace
}  // namespace platform
