// Writes a file beside its destination and puts it in place only when everything was
// written, so a failed conversion leaves the destination as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ruvivaz::detail {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string destination);
  ~ReplacingFile();  // discards the new file unless Commit succeeded
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool Open();
  bool Write(std::string_view data);
  // Flushes, syncs and renames over the destination (keeping an existing file's mode).
  bool Commit();

 private:
  void Discard();

  std::string destination_;
  std::string temp_path_;
  FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace ruvivaz::detail
