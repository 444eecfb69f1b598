// Independent references for the conversion tests: Python's codecs and email package,
// nkf and the iconv command, run as child processes. Also a scratch directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ruvivaz_test {

// Runs `command` through the shell with `input` on its standard input and returns its
// standard output; fails the test (and returns "") when the command fails.
std::string RunFilter(const std::string& command, std::string_view input);

// Runs a Python 3 program with `input` on standard input (bytes in, bytes out).
std::string RunPython(const std::string& program, std::string_view input);

bool HaveCommand(const char* name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view data);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ruvivaz_test
