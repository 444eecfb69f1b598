// Fetching a file: the file appears only when it arrived whole, and a failure leaves an
// earlier copy as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lib/ruzirir/ruzirir.h"
#include "recording_listener.h"

namespace {

namespace fs = std::filesystem;
using ruzirir_test::RecordingListener;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DataFileFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ruzirir::RuziRirStartup(1, 1), 0);
    // The process id in the name keeps runs in parallel processes apart.
    dir_ = fs::temp_directory_path() / ("ruzirir_fetch_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    handle_ = ruzirir::SessionOpen("taro", "secret", "127.0.0.1");
  }
  void TearDown() override {
    ruzirir::SessionClose(handle_);
    ruzirir::RuziRirCleanup();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  int handle_ = -1;
};

TEST_F(DataFileFetchTest, WholeFileOrNothing) {
  std::string data;
  // Since 7 is odd, i * 7 cycles through all 256 byte values, so the 100000-byte source holds
  // every byte value, zero and high bytes included.
  for (int i = 0; i < 100000; ++i) data += static_cast<char>(i * 7);
  std::ofstream(dir_ / "source.db", std::ios::binary) << data;
  const fs::path local = dir_ / "copy.db";
  RecordingListener listener;
  EXPECT_EQ(ruzirir::DataFileFetch(handle_, listener, "file://" + (dir_ / "source.db").string(),
                                   local.string()),
            0)
      << listener.AllErrors();
  EXPECT_EQ(ReadAll(local), data);

  // A failed fetch keeps the copy there was, and leaves no partial file beside it.
  RecordingListener missing;
  EXPECT_NE(ruzirir::DataFileFetch(handle_, missing, "file://" + (dir_ / "gone.db").string(),
                                   local.string()),
            0);
  EXPECT_FALSE(missing.errors.empty());
  EXPECT_EQ(ReadAll(local), data);
  // Only source.db and copy.db may remain; a partial download left beside the copy would make the
  // count 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

  RecordingListener refused;
  EXPECT_NE(ruzirir::DataFileFetch(handle_, refused, "scp://host/file", local.string()), 0);
  EXPECT_FALSE(refused.errors.empty());
  // handle_ + 1000 names no open session, so the fetch must fail.
  EXPECT_NE(ruzirir::DataFileFetch(handle_ + 1000, refused, "file:///etc/hostname", local.string()),
            0);
}

}  // namespace
