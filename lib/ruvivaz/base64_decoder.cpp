#include "lib/ruvivaz/base64_decoder.h"

#include <array>

namespace ruvivaz::detail {
namespace {

constexpr int8_t kBlank = -2;
constexpr int8_t kPad = -3;
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  for (char blank : {' ', '\t', '\r', '\n', '\f', '\v'})
    table[static_cast<unsigned char>(blank)] = kBlank;
  table['='] = kPad;
  return table;
}

constexpr std::array<int8_t, 256> kTable = MakeTable();

}  // namespace

bool Base64Decoder::Feed(std::string_view text, std::string& out) {
  if (failed_) return false;
  // Room for everything this text can complete (with up to three characters carried in
  // from before), written through a pointer and cut to size at the end.
  const size_t start = out.size();
  out.resize(start + text.size() / 4 * 3 + 3);
  char* next = out.data() + start;
  auto done = [&](bool ok) {
    out.resize(static_cast<size_t>(next - out.data()));
    if (!ok) failed_ = true;
    return ok;
  };
  for (const char ch : text) {
    const int8_t value = kTable[static_cast<unsigned char>(ch)];
    if (value == kBlank) continue;
    if (value == kInvalid) return done(false);
    if (value == kPad) {
      // Padding may only stand in the last one or two places of a quantum.
      if (count_ < 2) return done(false);
      ++padding_;
      bits_ <<= 6;
      if (++count_ == 4) {
        *next++ = static_cast<char>(bits_ >> 16);
        if (padding_ == 1) *next++ = static_cast<char>(bits_ >> 8);
        bits_ = 0;
        count_ = padding_ = 0;
      }
      continue;
    }
    if (padding_ > 0) return done(false);  // data after '=' in the same quantum
    bits_ = bits_ << 6 | static_cast<uint32_t>(value);
    if (++count_ == 4) {
      next[0] = static_cast<char>(bits_ >> 16);
      next[1] = static_cast<char>(bits_ >> 8);
      next[2] = static_cast<char>(bits_);
      next += 3;
      bits_ = 0;
      count_ = 0;
    }
  }
  return done(true);
}

bool Base64Decoder::IsDataLine(std::string_view line) {
  for (const char ch : line) {
    if (kTable[static_cast<unsigned char>(ch)] == kInvalid) return false;
  }
  return true;
}

bool Base64Decoder::Finish(std::string& out) {
  if (failed_) return false;
  const int data = count_ - padding_;
  if (count_ == 0) return true;
  if (data < 2) return !(failed_ = true);
  // A quantum cut short at the end: complete it with zero sextets ("=" left out).
  for (; count_ < 4; ++count_) bits_ <<= 6;
  out.push_back(static_cast<char>(bits_ >> 16));
  if (data == 3) out.push_back(static_cast<char>(bits_ >> 8));
  bits_ = 0;
  count_ = padding_ = 0;
  return true;
}

}  // namespace ruvivaz::detail
