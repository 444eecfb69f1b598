// ISO-2022-JP (with the CP50221 extensions) <-> Shift-JIS, by byte arithmetic.
#include <string>
#include <string_view>

#include "lib/ruvivaz/kanji_codes.h"
#include "lib/ruvivaz/output_buffer.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace detail {
namespace {

// The escapes this file writes itself; ParseEscape also accepts the other designations in its
// table.
constexpr std::string_view kToAscii = "\x1B(B";
constexpr std::string_view kToKanji = "\x1B$B";
constexpr std::string_view kToKana = "\x1B(I";

// Recognises the escape sequence at the start of `in`. Returns its length, 0 when it is
// not one we know (the ESC is then kept as an ordinary byte), or -1 when `in` ends before
// the sequence can be told.
int ParseEscape(std::string_view in, JisMode& mode) {
  struct Sequence {
    std::string_view bytes;
    JisMode mode;
  };
  // Several designations share one mode. Characters read under kOtherDoubleByte have no Shift-JIS
  // form and are decoded to the geta mark, one per pair.
  static constexpr Sequence kSequences[] = {
      {"\x1B(B", JisMode::kAscii},
      {"\x1B(J", JisMode::kAscii},
      {"\x1B(H", JisMode::kAscii},
      {"\x1B(I", JisMode::kKana},
      {"\x1B$B", JisMode::kKanji},
      {"\x1B$@", JisMode::kKanji},
      {"\x1B$(B", JisMode::kKanji},
      {"\x1B$(O", JisMode::kKanji},  // JIS X 0213 plane 1
      {"\x1B$(Q", JisMode::kKanji},
      {"\x1B$(D", JisMode::kOtherDoubleByte},
      {"\x1B$A", JisMode::kOtherDoubleByte},
      {"\x1B$(C", JisMode::kOtherDoubleByte},
      {"\x1B$(P", JisMode::kOtherDoubleByte},
  };
  bool cut = false;
  for (const Sequence& sequence : kSequences) {
    if (in.size() < sequence.bytes.size()) {
      // cut marks `in` as a proper prefix of a known sequence. For example, a two-byte `in` of ESC
      // $ starts ESC $ B, so the caller can wait for more bytes instead of writing the ESC.
      if (sequence.bytes.starts_with(in)) cut = true;
      continue;
    }
    if (in.starts_with(sequence.bytes)) {
      mode = sequence.mode;
      return static_cast<int>(sequence.bytes.size());
    }
  }
  // ESC & @ announces the 1990 edition of JIS X 0208; the designation follows.
  if (in.starts_with("\x1B&@")) return 3;
  // The same prefix test for ESC & @, which is not in the table.
  if (in.size() < 3 && std::string_view("\x1B&@").starts_with(in)) cut = true;
  return cut ? -1 : 0;
}

}  // namespace

// Decodes under the mode and shift kept in `state`, which carry over between calls. It stops early
// only when final is false and an escape, a kanji pair or a Shift-JIS pair is cut at the end of
// `in`.
size_t DecodeJisPart(std::string_view in, JisDecodeState& state, std::string& out, bool final) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const size_t size = in.size();
  OutputBuffer w(out);
  size_t i = 0;
  while (i < size) {
    // One pass writes only a few bytes unchecked. The kanji loop reserves 2 per extra pair, and
    // Append checks its own room.
    w.Reserve(OutputBuffer::kRoom);
    const unsigned char c = bytes[i];
    if (c == 0x1B) {
      JisMode mode = state.mode;
      const int length = ParseEscape(in.substr(i), mode);
      // With final set, a cut sequence (-1) is handled like an unknown one: the ESC is written,
      // and the bytes after it are decoded as ordinary ones.
      if (length < 0 && !final) break;
      if (length > 0) {
        state.mode = mode;
        i += static_cast<size_t>(length);
        continue;
      }
      w.Put(c);
      ++i;
      continue;
    }
    if (c == 0x0E || c == 0x0F) {
      // SO sets and SI clears the half-width shift; neither byte is written.
      state.shifted_out = c == 0x0E;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // A line never continues a shift state; broken mail that forgets the way back to
      // ASCII garbles one line, not the rest of the text.
      state.mode = JisMode::kAscii;
      state.shifted_out = false;
      w.Put(c);
      ++i;
      continue;
    }
    const bool double_byte =
        state.mode == JisMode::kKanji || state.mode == JisMode::kOtherDoubleByte;
    // Lead bytes run to 0x92 so the user-defined rows 0x7F-0x92 are read too. While shifted out,
    // these bytes are kana instead.
    if (double_byte && ((c >= 0x21 && c <= 0x92) && !state.shifted_out)) {
      // A lead byte with nothing after it waits for the next call, or is written as it stands when
      // final.
      if (i + 1 >= size) {
        if (!final) break;
        w.Put(c);
        ++i;
        continue;
      }
      const unsigned char c2 = bytes[i + 1];
      // When the second byte is no JIS byte, the lead byte goes on to the raw 8-bit or stray-byte
      // paths below.
      if (IsJisByte(c2)) {
        if (state.mode == JisMode::kOtherDoubleByte) {
          w.PutCode(kGetaSjis);
          i += 2;
          continue;
        }
        // The common case: a run of kanji. Convert it without going round the outer loop.
        do {
          const unsigned j1 = bytes[i];
          // Worked example: j1 0x30, j2 0x21 gives s1 ((0x30-0x21)>>1)+0x81 = 0x88, and the row is
          // even, so s2 is 0x21+0x7E = 0x9F, giving 0x889F. Rows CP932 lacks give geta.
          uint16_t sjis = HasCp932Row(j1) ? JisToSjisCode(j1, bytes[i + 1]) : kGetaSjis;
          if (j1 >= 0x79 && j1 <= 0x7C) sjis = CanonicalSjis(sjis);  // NEC-selected rows
          w.PutCode(sjis);
          i += 2;
          w.Reserve(2);
        } while (i + 1 < size && IsJisByte(bytes[i]) && IsJisByte(bytes[i + 1]));
        continue;
      }
    }
    if (c >= 0x80) {
      // Raw 8-bit text (Shift-JIS mail sent without conversion) passes through as it is.
      if (IsSjisLead(c)) {
        // A lead byte at the very end is held back unless final, since its trail byte may come in
        // the next call.
        if (i + 1 >= size && !final) break;
        if (i + 1 < size && IsSjisTrail(bytes[i + 1])) {
          w.PutUnchecked(in.substr(i, 2));
          i += 2;
          continue;
        }
      }
      w.Put(c);
      ++i;
      continue;
    }
    // Kana mode or SO maps 0x21-0x5F to the half-width katakana bytes by adding 0x80, for example
    // 0x31 to 0xB1.
    if ((state.mode == JisMode::kKana || state.shifted_out) && c >= 0x21 && c <= 0x5F) {
      w.Put(static_cast<char>(c + 0x80));
      ++i;
      continue;
    }
    // ASCII, or a stray byte of a broken double-byte run: as it is. Copy the whole run.
    size_t end = i + 1;
    // Only in plain ASCII is a whole run copied. In other modes a stray byte goes alone, because
    // the next byte may start a valid pair.
    if (state.mode == JisMode::kAscii && !state.shifted_out) {
      while (end < size && bytes[end] < 0x80 && bytes[end] != 0x1B && bytes[end] != 0x0E &&
             bytes[end] != 0x0F && bytes[end] != '\r' && bytes[end] != '\n') {
        ++end;
      }
    }
    w.Append(in.substr(i, end - i));
    i = end;
  }
  // i is less than size only when a cut unit was held back; the caller passes it again with more
  // bytes.
  return i;
}

// switch_to writes an escape only when the mode changes, so state.mode always matches the last
// escape written.
size_t EncodeJisPart(std::string_view in, JisEncodeState& state, std::string& out, bool final) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const size_t size = in.size();
  OutputBuffer w(out);
  auto switch_to = [&](JisMode mode) {
    if (state.mode == mode) return;
    w.PutUnchecked(mode == JisMode::kKanji  ? kToKanji
                   : mode == JisMode::kKana ? kToKana
                                            : kToAscii);
    state.mode = mode;
  };
  auto put_jis = [&](uint16_t jis) {
    switch_to(JisMode::kKanji);
    w.PutCode(jis);
  };
  size_t i = 0;
  while (i < size) {
    w.Reserve(OutputBuffer::kRoom);
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      switch_to(JisMode::kAscii);
      // CR and LF are below 0x80, so this switch also puts ASCII before every line end.
      i = w.AppendAsciiRun(in, i);
      continue;
    }
    if (IsHalfwidthKana(c)) {
      if (state.keep_halfwidth_kana) {
        switch_to(JisMode::kKana);
        w.Put(static_cast<char>(c - 0x80));
        ++i;
        continue;
      }
      // The byte is held back so that a (han)dakuten in the next call can still join it.
      if (i + 1 >= size && !final) break;  // a (han)dakuten may follow
      bool combined = false;
      // -1 tells FullwidthKana there is no next byte; combined makes this step consume both bytes.
      put_jis(FullwidthKana(c, i + 1 < size ? bytes[i + 1] : -1, combined));
      i += combined ? 2 : 1;
      continue;
    }
    if (IsSjisLead(c)) {
      if (i + 1 >= size && !final) break;
      if (i + 1 < size && IsSjisTrail(bytes[i + 1])) {
        const uint16_t sjis = static_cast<uint16_t>(c << 8 | bytes[i + 1]);
        uint16_t jis_side = sjis;
        // IBM lead bytes 0xFA-0xFC have no JIS row, so they are first mapped to a twin code that
        // has one; 0 means unassigned.
        if (c >= 0xFA) jis_side = IbmToJisSide(sjis);
        if (jis_side != 0) {
          // Worked example: 0x88, 0x9F gives j1 (0x88-0x81)*2+0x21 = 0x2F. Since s2 >= 0x9F, j1
          // becomes 0x30 and j2 is 0x9F-0x7E = 0x21, giving 0x3021, the inverse of the decoding
          // example.
          put_jis(SjisToJisCode(jis_side >> 8, jis_side & 0xFF));
          i += 2;
          continue;
        }
        // Unassigned code: the bytes as they are.
        switch_to(JisMode::kAscii);
        w.PutUnchecked(in.substr(i, 2));
        i += 2;
        continue;
      }
    }
    switch_to(JisMode::kAscii);
    w.Put(c);
    ++i;
  }
  // The closing escape below is written unchecked, so room is made first.
  w.Reserve(OutputBuffer::kRoom);
  if (final) switch_to(JisMode::kAscii);
  return i;
}

// Measures without converting, making the same choices DecodeJisPart makes with final set; an
// unknown or cut escape counts as one byte.
size_t NextJisUnit(std::string_view jis, JisDecodeState& state) {
  const auto c = static_cast<unsigned char>(jis[0]);
  if (c == 0x1B) {
    JisMode mode = state.mode;
    const int length = ParseEscape(jis, mode);
    if (length <= 0) return 1;
    state.mode = mode;
    return static_cast<size_t>(length);
  }
  if (c == 0x0E || c == 0x0F) {
    state.shifted_out = c == 0x0E;
    return 1;
  }
  if (c == '\r' || c == '\n') {
    state.mode = JisMode::kAscii;
    state.shifted_out = false;
    return 1;
  }
  if (jis.size() < 2) return 1;
  const auto c2 = static_cast<unsigned char>(jis[1]);
  const bool double_byte = state.mode == JisMode::kKanji || state.mode == JisMode::kOtherDoubleByte;
  if (double_byte && !state.shifted_out && c >= 0x21 && c <= 0x92 && IsJisByte(c2)) return 2;
  if (IsSjisLead(c) && IsSjisTrail(c2)) return 2;
  return 1;
}

// SI comes before ESC ( B because the shift is separate from the designation, so kana with SO
// active closes in 4 bytes.
std::string_view JisClosing(const JisDecodeState& state) {
  if (state.mode != JisMode::kAscii) return state.shifted_out ? "\x0F\x1B(B" : kToAscii;
  return state.shifted_out ? "\x0F" : "";
}

// Keeps the longest prefix at a unit boundary that still fits with its closing bytes. Example:
// limit 10 on ESC $ B plus kanji pairs. Ends at 3, 5 and 7 fit with their 3-byte closing, 9 needs
// 12, and 11 passes the limit, so 7 bytes plus ESC ( B are kept.
void TruncateJis(std::string& jis, size_t limit) {
  if (jis.size() <= limit) return;
  JisDecodeState state;
  JisDecodeState kept_state;
  size_t kept = 0;
  for (size_t at = 0; at < jis.size();) {
    at += NextJisUnit(std::string_view(jis).substr(at), state);
    if (at > limit) break;
    if (at + JisClosing(state).size() <= limit) {
      kept = at;
      kept_state = state;
    }
  }
  jis.resize(kept);
  jis.append(JisClosing(kept_state));
}

std::string SjisToJisKeepingKana(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 4 + 8);
  JisEncodeState state;
  state.keep_halfwidth_kana = true;
  EncodeJisPart(sjis, state, out, true);
  return out;
}

}  // namespace detail

std::string JisToSjis(std::string_view jis) {
  std::string out;
  out.reserve(jis.size());
  detail::JisDecodeState state;
  detail::DecodeJisPart(jis, state, out, true);
  return out;
}

// The reserve adds a quarter plus 8 bytes for escapes; the string still grows if more are needed.
std::string SjisToJis(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 4 + 8);
  detail::JisEncodeState state;
  detail::EncodeJisPart(sjis, state, out, true);
  return out;
}

}  // namespace ruvivaz
