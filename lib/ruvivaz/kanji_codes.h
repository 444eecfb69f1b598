// Byte arithmetic shared by the JIS, Shift-JIS and EUC-JP converters, and the few tables
// that arithmetic cannot cover (the IBM extensions, half-width katakana).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruvivaz::detail {

constexpr char kEsc = '\x1B';
constexpr uint16_t kGetaSjis = 0x81AC;  // 〓, for characters with no Shift-JIS form

inline bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
inline bool IsSjisTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
inline bool IsHalfwidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
inline bool IsJisByte(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

// Shift-JIS pair -> JIS row/cell pair. Lead bytes 0xF0-0xF9 (user-defined area) land on
// rows 0x7F-0x92, where CP50221 puts them.
inline uint16_t SjisToJisCode(unsigned s1, unsigned s2) {
  unsigned j1 = (s1 - (s1 >= 0xE0 ? 0xC1u : 0x81u)) * 2 + 0x21;
  unsigned j2;
  if (s2 >= 0x9F) {
    ++j1;
    j2 = s2 - 0x7E;
  } else {
    j2 = s2 - (s2 >= 0x80 ? 0x20u : 0x1Fu);
  }
  return static_cast<uint16_t>(j1 << 8 | j2);
}

// Whether CP932 has characters in JIS row j1: not in the unassigned rows 0x29-0x2C,
// 0x2E-0x2F, 0x75-0x78 and 0x7D-0x7E, where carriers put their emoji.
inline bool HasCp932Row(unsigned j1) {
  return !((j1 >= 0x29 && j1 <= 0x2C) || j1 == 0x2E || j1 == 0x2F || (j1 >= 0x75 && j1 <= 0x78) ||
           j1 == 0x7D || j1 == 0x7E);
}

// JIS row/cell pair (rows 0x21-0x92) -> Shift-JIS pair.
inline uint16_t JisToSjisCode(unsigned j1, unsigned j2) {
  unsigned s1 = ((j1 - 0x21) >> 1) + 0x81;
  if (s1 > 0x9F) s1 += 0x40;
  const unsigned s2 = (j1 & 1) ? j2 + 0x1F + (j2 >= 0x60 ? 1 : 0) : j2 + 0x7E;
  return static_cast<uint16_t>(s1 << 8 | s2);
}

inline void PutCode(std::string& out, uint16_t code) {
  out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

// --- The IBM extensions (0xFA40-0xFC4B) and their NEC-selected twins (0xED40-0xEEFC). ---

// The code Windows gives a character when it goes to Unicode and back: NEC-selected IBM
// characters become their IBM twins, duplicates of JIS X 0208 or NEC row 13 become those.
// Any other code is returned as it is.
uint16_t CanonicalSjis(uint16_t sjis);
// For an IBM extension code: the equivalent code that has a JIS row (NEC-selected, NEC row
// 13 or JIS X 0208), as CP50221 writes it; 0 when the code is unassigned.
uint16_t IbmToJisSide(uint16_t sjis);
// IBM extension (canonical) <-> JIS X 0212 code of EUC-JP-MS (both bytes with bit 7 set);
// 0 when there is none.
uint16_t IbmToEucMs(uint16_t sjis);
uint16_t EucMsToIbm(uint16_t euc0212);

// Full-width JIS code of a half-width katakana byte; when `next` is a (han)dakuten that
// combines with it, the combined character is returned and `combined` set.
uint16_t FullwidthKana(unsigned char kana, int next, bool& combined);

// --- Resumable converters: each converts as much of `in` as it can, appends to `out` and
// returns how many bytes it consumed. Without `final`, a character or escape sequence cut
// at the end of `in` is left unconsumed for the next call. ---

enum class JisMode : uint8_t { kAscii, kKanji, kKana, kOtherDoubleByte };

struct JisDecodeState {
  JisMode mode = JisMode::kAscii;
  bool shifted_out = false;  // SO ... SI: half-width katakana
};
size_t DecodeJisPart(std::string_view in, JisDecodeState& state, std::string& out, bool final);

struct JisEncodeState {
  JisMode mode = JisMode::kAscii;
  bool keep_halfwidth_kana = false;  // ESC ( I instead of full-width forms
};
size_t EncodeJisPart(std::string_view in, JisEncodeState& state, std::string& out, bool final);

size_t SjisToEucPart(std::string_view in, std::string& out, bool final);
size_t EucToSjisPart(std::string_view in, std::string& out, bool final);

// Length of the character, escape sequence or shift byte that starts `jis` (never 0 for
// non-empty input), following the mode in `state` as DecodeJisPart would.
size_t NextJisUnit(std::string_view jis, JisDecodeState& state);

// Bytes that take JIS text in `state` back to ASCII.
std::string_view JisClosing(const JisDecodeState& state);

// Cuts JIS text to at most `limit` bytes at a character boundary, ending in ASCII.
void TruncateJis(std::string& jis, size_t limit);

// Shift-JIS -> JIS for decoded header words: half-width katakana kept (ESC ( I).
std::string SjisToJisKeepingKana(std::string_view sjis);

}  // namespace ruvivaz::detail
