// Decoding uuencoded files. The begin line's file name and mode are ignored: the caller
// chose the destination.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "lib/ruvivaz/replacing_file.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace {

// Longer lines are cut here: no uuencoded line comes near it, and text before the begin
// line is only looked at for its start.
constexpr size_t kMaxLine = 1024;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Reads one line without its line end; false at the end of the file (or on a read error,
// which `error` then reports).
bool ReadLine(FILE* file, std::string& line, bool& error) {
  line.clear();
  char buffer[kMaxLine + 2];
  bool any = false;
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    any = true;
    const size_t length = std::strlen(buffer);
    const bool complete = length > 0 && buffer[length - 1] == '\n';
    if (line.size() < kMaxLine) line.append(buffer, std::min(length, kMaxLine - line.size()));
    if (complete) break;
  }
  if (std::ferror(file)) error = true;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return any && !error;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int UuValue(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c < 0x20 || c > 0x60) return -1;
  return (c - 0x20) & 0x3F;  // '`' stands for 0
}

// Decodes one data line into `out`; false when it holds a character outside the set.
// Characters missing at the end count as zero: mail transports strip trailing blanks.
bool DecodeLine(std::string_view line, std::string& out) {
  const int count = UuValue(line[0]);
  if (count < 0) return false;
  size_t at = 1;
  for (int produced = 0; produced < count; produced += 3) {
    unsigned v = 0;
    for (int k = 0; k < 4; ++k, ++at) {
      int value = 0;
      if (at < line.size()) {
        value = UuValue(line[at]);
        if (value < 0) return false;
      }
      v = v << 6 | static_cast<unsigned>(value);
    }
    const char bytes[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, static_cast<size_t>(std::min(3, count - produced)));
  }
  return true;
}

}  // namespace

bool UudecodeFile(const std::string& source_path, const std::string& destination_path) {
  std::unique_ptr<FILE, FileCloser> input(std::fopen(source_path.c_str(), "rb"));
  if (!input) return false;
  std::string line;
  bool error = false;
  bool begun = false;
  while (ReadLine(input.get(), line, error)) {
    if (line.starts_with("begin ")) {
      begun = true;
      break;
    }
  }
  if (!begun) return false;

  detail::ReplacingFile output(destination_path);
  if (!output.Open()) return false;
  std::string data;
  bool data_ended = false;  // the zero-length line was seen
  while (ReadLine(input.get(), line, error)) {
    const std::string_view text = TrimRight(line);
    if (text == "end") return output.Commit();
    if (data_ended) {
      if (text.empty()) continue;
      return false;  // anything but "end" after the last data line
    }
    if (text.empty() || UuValue(text[0]) == 0) {
      data_ended = true;
      continue;
    }
    data.clear();
    if (!DecodeLine(text, data) || !output.Write(data)) return false;
  }
  return false;  // the file ended (or could not be read) before "end"
}

}  // namespace ruvivaz
