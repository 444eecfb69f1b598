// Shift-JIS <-> EUC-JP as EUC-JP-MS lays it out: NEC row 13 in row 13, the IBM extensions
// in JIS X 0212 (after SS3), the user-defined area in rows 0xF5-0xFE of both planes.
#include <string>
#include <string_view>

#include "lib/ruvivaz/kanji_codes.h"
#include "lib/ruvivaz/output_buffer.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace detail {
namespace {

// SS2 introduces one half-width katakana byte, and SS3 introduces a two-byte JIS X 0212 code.
constexpr unsigned char kSs2 = 0x8E;
constexpr unsigned char kSs3 = 0x8F;
constexpr unsigned kUserRowsFirstEuc = 0xF5;  // EUC rows 0xF5-0xFE
constexpr unsigned kUserRowsFirstJis = 0x7F;  // where SjisToJisCode puts lead 0xF0
constexpr unsigned kUserRowsPerPlane = 10;

bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

}  // namespace

// Converts as much of in as it can and returns the number of bytes consumed. When final is false,
// a lead byte at the very end stays unconsumed so that the caller can send it again with its trail
// byte in the next piece.
size_t SjisToEucPart(std::string_view in, std::string& out, bool final) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const size_t size = in.size();
  OutputBuffer w(out);
  size_t i = 0;
  while (i < size) {
    w.Reserve(OutputBuffer::kRoom);
    const unsigned char c = bytes[i];
    // An ASCII run is copied in one go; the call returns the index where the run ends.
    if (c < 0x80) {
      i = w.AppendAsciiRun(in, i);
      continue;
    }
    // A half-width katakana byte keeps its value behind SS2.
    if (IsHalfwidthKana(c)) {
      w.Put(kSs2);
      w.Put(c);
      ++i;
      continue;
    }
    if (IsSjisLead(c)) {
      if (i + 1 >= size && !final) break;
      if (i + 1 < size && IsSjisTrail(bytes[i + 1])) {
        const uint16_t sjis = CanonicalSjis(static_cast<uint16_t>(c << 8 | bytes[i + 1]));
        const unsigned lead = sjis >> 8;
        if (lead >= 0xEB && lead <= 0xEF) {
          // Unassigned rows (their EUC rows belong to the user-defined area): as they are.
          w.PutUnchecked(in.substr(i, 2));
        } else if (lead >= 0xFA) {
          const uint16_t x0212 = IbmToEucMs(sjis);
          if (x0212 != 0) {
            w.Put(kSs3);
            w.PutCode(x0212);
          } else {
            w.PutUnchecked(in.substr(i, 2));  // unassigned
          }
        } else {
          const uint16_t jis = SjisToJisCode(lead, sjis & 0xFF);
          unsigned row = jis >> 8;
          // For example, JIS row 0x7F becomes EUC row 0xF5, and JIS row 0x89, ten rows on, becomes
          // SS3 followed by row 0xF5.
          if (row >= kUserRowsFirstJis) {
            row -= kUserRowsFirstJis;
            if (row >= kUserRowsPerPlane) {
              w.Put(kSs3);
              row -= kUserRowsPerPlane;
            }
            row += kUserRowsFirstEuc - 0x80;
          }
          // OR 0x8080 sets the high bit of both bytes, so JIS 0x3021 becomes EUC 0xB0A1.
          w.PutCode(static_cast<uint16_t>((row << 8 | (jis & 0xFF)) | 0x8080));
        }
        i += 2;
        continue;
      }
    }
    // A byte that starts no valid pair, including a lead byte with a bad trail byte, is copied as
    // it is, and the scan moves on by one byte.
    w.Put(c);
    ++i;
  }
  return i;
}

// Has the same contract as SjisToEucPart: it returns the number of bytes consumed, and a sequence
// cut off at the end waits for the next call unless final is true.
size_t EucToSjisPart(std::string_view in, std::string& out, bool final) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const size_t size = in.size();
  OutputBuffer w(out);
  size_t i = 0;
  while (i < size) {
    w.Reserve(OutputBuffer::kRoom);
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      i = w.AppendAsciiRun(in, i);
      continue;
    }
    if (c == kSs2) {
      if (i + 1 >= size && !final) break;
      if (i + 1 < size && IsHalfwidthKana(bytes[i + 1])) {
        w.Put(bytes[i + 1]);
        i += 2;
        continue;
      }
    } else if (c == kSs3) {
      // SS3 needs two bytes after it, so with fewer than two left the sequence waits for more
      // input.
      if (i + 2 >= size && !final) break;
      if (i + 2 < size && IsEucByte(bytes[i + 1]) && IsEucByte(bytes[i + 2])) {
        const unsigned row = bytes[i + 1];
        uint16_t sjis;
        if (row >= kUserRowsFirstEuc) {
          // Reverses the user-row mapping: SS3 followed by EUC row 0xF5 gives JIS row 0xF5 - 0xF5
          // + 0x7F + 10 = 0x89.
          const unsigned jis_row = row - kUserRowsFirstEuc + kUserRowsFirstJis + kUserRowsPerPlane;
          sjis = JisToSjisCode(jis_row, bytes[i + 2] & 0x7Fu);
        } else {
          sjis = EucMsToIbm(static_cast<uint16_t>(row << 8 | bytes[i + 2]));
          if (sjis == 0) sjis = kGetaSjis;  // JIS X 0212 has no CP932 form
        }
        w.PutCode(sjis);
        i += 3;
        continue;
      }
    } else if (IsEucByte(c)) {
      if (i + 1 >= size && !final) break;
      if (i + 1 < size && IsEucByte(bytes[i + 1])) {
        // A run of JIS X 0208 pairs is the common case: convert it in one loop.
        do {
          const unsigned lead = bytes[i];
          unsigned row = lead & 0x7Fu;
          // Other rows just drop the high bit; rows from 0xF5 map back to JIS rows from 0x7F, so
          // 0xF6 gives 0x80.
          if (lead >= kUserRowsFirstEuc) row = lead - kUserRowsFirstEuc + kUserRowsFirstJis;
          w.PutCode(JisToSjisCode(row, bytes[i + 1] & 0x7Fu));
          i += 2;
          // Each pass reserves room for the next pair, because the Reserve at the top of the outer
          // loop runs only once for the whole run.
          w.Reserve(2);
        } while (i + 1 < size && IsEucByte(bytes[i]) && IsEucByte(bytes[i + 1]));
        continue;
      }
    }
    // A lone SS2, an SS3 or EUC byte without valid bytes after it, and any other stray byte are
    // all copied unchanged.
    w.Put(c);
    ++i;
  }
  return i;
}

}  // namespace detail

std::string SjisToEuc(std::string_view sjis) {
  std::string out;
  // Kana and SS3 codes come out a byte longer than they went in, so an extra eighth of room is
  // reserved.
  out.reserve(sjis.size() + sjis.size() / 8);
  detail::SjisToEucPart(sjis, out, true);
  return out;
}

std::string EucToSjis(std::string_view euc) {
  std::string out;
  out.reserve(euc.size());
  detail::EucToSjisPart(euc, out, true);
  return out;
}

}  // namespace ruvivaz
