// Base64 in memory and for files. The file forms stream in blocks, so memory stays the
// same whatever the size of the file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "lib/ruvivaz/base64_decoder.h"
#include "lib/ruvivaz/replacing_file.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineBytes = 57;  // 76 characters of Base64
constexpr size_t kBlockLines = 1024;

void EncodeInto(std::string_view data, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  if (i < data.size()) {
    const bool two = i + 1 < data.size();
    const unsigned v = bytes[i] << 16 | (two ? bytes[i + 1] << 8 : 0);
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(two ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<FILE, FileCloser>;

InputFile OpenInput(const std::string& path) { return InputFile(std::fopen(path.c_str(), "rb")); }

}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  EncodeInto(data, out);
  return out;
}

bool Base64Decode(std::string_view text, std::string& data) {
  data.clear();
  detail::Base64Decoder decoder;
  return decoder.Feed(text, data) && decoder.Finish(data);
}

bool Base64EncodeFile(const std::string& source_path, const std::string& destination_path) {
  InputFile input = OpenInput(source_path);
  if (!input) return false;
  detail::ReplacingFile output(destination_path);
  if (!output.Open()) return false;
  std::string block(kLineBytes * kBlockLines, '\0');
  std::string text;
  text.reserve(kBlockLines * 78);
  size_t have = 0;
  bool at_end = false;
  while (!at_end) {
    // Fill whole lines so that only the file's last line is short.
    while (have < block.size()) {
      const size_t got = std::fread(block.data() + have, 1, block.size() - have, input.get());
      if (got == 0) {
        if (std::ferror(input.get())) return false;
        at_end = true;
        break;
      }
      have += got;
    }
    text.clear();
    for (size_t at = 0; at < have; at += kLineBytes) {
      EncodeInto(std::string_view(block).substr(at, std::min(kLineBytes, have - at)), text);
      text.append("\r\n");
    }
    if (!output.Write(text)) return false;
    have = 0;
  }
  return output.Commit();
}

// The data of a file of Base64 lines, line by line: blank lines before it are skipped, and it
// ends at the first blank line or line of other text after it (a footer, a signature), which
// is ignored with all that follows. A line longer than a read block is data as a whole.
class Base64LineDecoder {
 public:
  explicit Base64LineDecoder(detail::ReplacingFile& output) : output_(output) {}

  bool Feed(std::string_view text) {
    while (!text.empty() && !ended_) {
      const size_t end = text.find('\n');
      const std::string_view piece = text.substr(0, end);
      if (streaming_) {
        if (!Decode(piece)) return false;
      } else if (line_.size() + piece.size() > kMaxJudgedLine) {
        // Far longer than any footer: data, fed as it comes.
        streaming_ = true;
        if (!Decode(line_) || !Decode(piece)) return false;
        line_.clear();
      } else {
        line_.append(piece);
      }
      if (end == std::string_view::npos) break;
      if (!EndLine()) return false;
      text.remove_prefix(end + 1);
    }
    return true;
  }

  bool Finish() {
    if (!ended_ && !EndLine()) return false;
    std::string data;
    return decoder_.Finish(data) && output_.Write(data);
  }

 private:
  static constexpr size_t kMaxJudgedLine = 64 * 1024;

  bool EndLine() {
    if (streaming_) {
      streaming_ = false;
      return true;
    }
    std::string_view line(line_);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
      line.remove_suffix(1);
    }
    bool ok = true;
    if (!line.empty() && detail::Base64Decoder::IsDataLine(line)) {
      ok = Decode(line);
    } else if (started_) {
      ended_ = true;
    } else {
      ok = line.empty();  // text before any data: this is no Base64 file
    }
    line_.clear();
    return ok;
  }

  bool Decode(std::string_view text) {
    started_ = true;
    data_.clear();
    return decoder_.Feed(text, data_) && output_.Write(data_);
  }

  detail::ReplacingFile& output_;
  detail::Base64Decoder decoder_;
  std::string line_;
  std::string data_;
  bool started_ = false;
  bool ended_ = false;
  bool streaming_ = false;
};

bool Base64DecodeFile(const std::string& source_path, const std::string& destination_path) {
  InputFile input = OpenInput(source_path);
  if (!input) return false;
  detail::ReplacingFile output(destination_path);
  if (!output.Open()) return false;
  Base64LineDecoder decoder(output);
  std::string block(64 * 1024, '\0');
  for (;;) {
    const size_t got = std::fread(block.data(), 1, block.size(), input.get());
    if (got == 0) {
      if (std::ferror(input.get())) return false;
      break;
    }
    if (!decoder.Feed(std::string_view(block).substr(0, got))) return false;
  }
  return decoder.Finish() && output.Commit();
}

}  // namespace ruvivaz
