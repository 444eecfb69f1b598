// uudecode of arbitrary files: no crash, and the output is never larger than the input.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/ruvivaz/ruvivaz.h"

namespace {

// Path of the single scratch input, shared by every run; empty until ScratchPrefix first creates
// it.
std::string scratch_path;

void RemoveScratch() { std::remove(scratch_path.c_str()); }

const std::string& ScratchPrefix() {
  if (scratch_path.empty()) {
    char pattern[] = "/tmp/ruvivaz-uufuzz-XXXXXX";
    // mkstemp replaces the XXXXXX with a unique name and creates the file, so the path exists
    // before any run writes to it.
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    // Only the name is kept; each run reopens the file with fopen.
    close(fd);
    scratch_path = pattern;
    std::atexit(RemoveScratch);
  }
  return scratch_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source = ScratchPrefix();
  const std::string destination = source + ".out";
  FILE* file = std::fopen(source.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // Clears the previous run's output so the size check below sees only what this decode wrote.
  std::remove(destination.c_str());
  if (ruvivaz::UudecodeFile(source, destination)) {
    struct stat info {};
    if (stat(destination.c_str(), &info) != 0 || static_cast<size_t>(info.st_size) > size)
      std::abort();
  }
  std::remove(destination.c_str());
  return 0;
}
