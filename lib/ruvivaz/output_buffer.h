// A small write buffer in front of a std::string: the converters' inner loops write bytes
// without a capacity check per byte, and the string grows in large steps.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruvivaz::detail {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::string& out) : out_(out) {}
  ~OutputBuffer() { Flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Makes room for `n` (at most kRoom) unchecked writes.
  void Reserve(size_t n) {
    if (static_cast<size_t>(end_ - next_) < n) Flush();
  }
  void Put(char c) { *next_++ = c; }
  void Put(unsigned char c) { *next_++ = static_cast<char>(c); }
  void PutCode(uint16_t code) {
    next_[0] = static_cast<char>(code >> 8);
    next_[1] = static_cast<char>(code & 0xFF);
    next_ += 2;
  }
  void PutUnchecked(std::string_view bytes) {
    std::memcpy(next_, bytes.data(), bytes.size());
    next_ += bytes.size();
  }
  // Any length.
  void Append(std::string_view bytes) {
    if (bytes.size() <= static_cast<size_t>(end_ - next_)) {
      PutUnchecked(bytes);
    } else {
      Flush();
      out_.append(bytes);
    }
  }
  // Copies the run of ASCII bytes of `in` that starts at `at` (whose byte is ASCII) and
  // returns where the run ends.
  size_t AppendAsciiRun(std::string_view in, size_t at) {
    size_t end = at + 1;
    while (end < in.size() && static_cast<unsigned char>(in[end]) < 0x80) ++end;
    Append(in.substr(at, end - at));
    return end;
  }
  void Flush() {
    out_.append(buffer_, static_cast<size_t>(next_ - buffer_));
    next_ = buffer_;
  }

  static constexpr size_t kRoom = 64;

 private:
  std::string& out_;
  char buffer_[16384];
  char* next_ = buffer_;
  char* const end_ = buffer_ + sizeof buffer_;
};

}  // namespace ruvivaz::detail
