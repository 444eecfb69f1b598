// Any bytes as a folder file: the index rebuilt from them, every message read, searched
// and written out, and the first one deleted, with the index kept in step throughout.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/store/file_io.h"
#include "core/store/mail_folder.h"

namespace {

// The real files, without waiting for the disk: durability is not what is fuzzed here.
class UnsyncedFileIo final : public store::FileIo {
 public:
  int Open(const std::string& path, int flags, int mode) override {
    return real_.Open(path, flags, mode);
  }
  void Close(int fd) override { real_.Close(fd); }
  int64_t Read(int fd, void* data, size_t size, int64_t offset) override {
    return real_.Read(fd, data, size, offset);
  }
  bool Write(int fd, const void* data, size_t size, int64_t offset) override {
    return real_.Write(fd, data, size, offset);
  }
  bool Sync(int) override { return true; }
  bool Truncate(int fd, int64_t length) override { return real_.Truncate(fd, length); }
  int64_t Size(int fd) override { return real_.Size(fd); }
  bool Rename(const std::string& from, const std::string& to) override {
    return real_.Rename(from, to);
  }
  bool Remove(const std::string& path) override { return real_.Remove(path); }
  bool SyncDirectory(const std::string&) override { return true; }
  bool MakeDirectory(const std::string& path) override { return real_.MakeDirectory(path); }
  bool IsRegularFile(const std::string& path) override { return real_.IsRegularFile(path); }

 private:
  store::FileIo& real_ = store::SystemFileIo();
};

// A home directory for the whole run, removed at exit.
class FuzzHome {
 public:
  FuzzHome() {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    path_ = std::string(base) + "/mirl-store-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(path_ + "/FORDER");
  }
  ~FuzzHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Messages the folder file holds: lines "." (CR LF, LF, or none at the very end) end them.
int CountEndLines(std::string_view data) {
  int count = 0;
  for (size_t at = 0; at < data.size();) {
    size_t end = data.find('\n', at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(at, end - at);
    if (!line.empty() && line.back() == '\r' && end < data.size()) line.remove_suffix(1);
    if (line == ".") ++count;
    at = end + 1;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const FuzzHome fuzz_home;
  const std::string& home = fuzz_home.path();
  {
    std::ofstream out(home + "/FORDER/f", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::filesystem::remove(home + "/IDX/f.IDX");

  UnsyncedFileIo io;
  store::MailFolder folder(home, io);
  Check(folder.OpenFolder("f"));
  const int count = folder.GetCount();
  Check(count == CountEndLines(text));

  std::string line;
  const std::string needle(text.substr(0, size % 5));
  for (int i = 0; i < count && i < 20; ++i) {
    Check(folder.SeekMessage(i) == 0);
    for (int fields = 0; fields < 50 && folder.ReadHeaderLine(line) && line != "\n"; ++fields) {
      Check(!line.empty() && line.back() == '\n');
    }
    Check(folder.WriteBodyTo(
        i, [](std::string_view body) { return !body.empty(); }, true));
  }
  for (const bool case_sensitive : {true, false}) {
    const int found = folder.FindText(0, needle, case_sensitive);
    Check(found >= -1 && found < count);
  }
  // Deleting costs a journal cycle on disk; every fourth input is enough.
  if (count > 0 && size % 4 == 0) {
    const uint32_t second = count > 1 ? folder.GetOffset(1) : 0;
    Check(folder.DeleteMessage(0));
    Check(folder.GetCount() == count - 1);
    if (count > 1) Check(folder.GetOffset(0) == 0 && second > 0);
  }
  return 0;
}
