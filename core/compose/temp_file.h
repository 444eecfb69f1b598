// A scratch file in the temporary directory that is removed with its owner.
#pragma once

#include <string>
#include <string_view>

namespace compose {

class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates a new empty file named `prefix` + a unique part; false when none could be made.
  bool Create(std::string_view prefix);
  // Replaces the file's content; false on any write error.
  bool Write(std::string_view data);
  // Removes the file now.
  void Remove();

  bool is_created() const { return !path_.empty(); }
  const std::string& path() const { return path_; }  // CP932; empty when none

 private:
  std::string path_;
};

}  // namespace compose
