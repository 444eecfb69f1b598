/*
 * Converts a text that arrives in pieces by always going through Shift-JIS: input in another code
 * is first turned into Shift-JIS, then Shift-JIS is turned into the output code. Each stage
 * returns how many bytes it consumed, and the rest waits in input_held_ or sjis_held_ to be put in
 * front of the next piece. Convert may be called any number of times, and Finish sets final so
 * that every stage consumes all it holds. When both codes are the same, pieces are copied
 * untouched and nothing is held.
 */
#include "lib/ruvivaz/stream_converter.h"

#include "lib/ruvivaz/ruvivaz.h"

namespace ruvivaz {
namespace {

// Length of the longest prefix of `sjis` that ends on a character boundary.
size_t CompleteSjis(std::string_view sjis, bool final) {
  // On the final call everything counts as complete, even a lone lead byte at the end, and the
  // converter deals with it.
  if (final) return sjis.size();
  size_t i = 0;
  while (i < sjis.size()) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    if (detail::IsSjisLead(c)) {
      // A lead byte as the last byte may be half of a pair split between pieces, so it is left out
      // and held back: "A\x82" gives 1.
      if (i + 1 >= sjis.size()) break;
      // A lead byte followed by a non-trail byte is taken alone, so bad input cannot keep the scan
      // from moving on.
      i += detail::IsSjisTrail(static_cast<unsigned char>(sjis[i + 1])) ? 2u : 1u;
    } else {
      ++i;
    }
  }
  return i;
}

size_t CompleteUtf8(std::string_view utf8, bool final) {
  if (final) return utf8.size();
  // Look back over at most three continuation bytes for the last lead byte.
  size_t start = utf8.size();
  // A UTF-8 character has at most three continuation bytes, so four steps back always reach its
  // lead byte if there is one.
  for (int back = 0; back < 4 && start > 0; ++back) {
    const auto c = static_cast<unsigned char>(utf8[--start]);
    if ((c & 0xC0) != 0x80) {
      const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // With "\xE3\x81" at the end, start stops on 0xE3, need is 3 but only 2 bytes are there, so
      // both bytes are held back.
      return utf8.size() - start >= need ? utf8.size() : start;
    }
  }
  return utf8.size();  // not UTF-8 at all: let the converter replace it
}

}  // namespace

StreamConverter::StreamConverter(KanjiCode from, KanjiCode to) : from_(from), to_(to) {}

void StreamConverter::Convert(std::string_view piece, std::string& out) { Run(piece, out, false); }

void StreamConverter::Finish(std::string& out) { Run({}, out, true); }

void StreamConverter::Run(std::string_view piece, std::string& out, bool final) {
  if (from_ == to_) {
    out.append(piece);
    return;
  }
  std::string_view sjis = piece;
  // sjis_ is reused scratch, so it is cleared before each piece; the consumed prefix of the held
  // input is erased and the unfinished tail stays for the next call.
  if (from_ != KanjiCode::kSjis) {
    input_held_.append(piece);
    sjis_.clear();
    input_held_.erase(0, ToSjis(input_held_, sjis_, final));
    sjis = sjis_;
  }
  if (to_ == KanjiCode::kSjis) {
    out.append(sjis);
    return;
  }
  // When nothing is held, the piece is converted in place and only its unconverted tail is copied,
  // instead of copying the whole piece first.
  if (sjis_held_.empty()) {
    const size_t used = FromSjis(sjis, out, final);
    sjis_held_.assign(sjis.substr(used));
  } else {
    sjis_held_.append(sjis);
    sjis_held_.erase(0, FromSjis(sjis_held_, out, final));
  }
}

size_t StreamConverter::ToSjis(std::string_view in, std::string& sjis, bool final) {
  switch (from_) {
    case KanjiCode::kJis:
      return detail::DecodeJisPart(in, jis_in_, sjis, final);
    case KanjiCode::kEuc:
      return detail::EucToSjisPart(in, sjis, final);
    case KanjiCode::kUtf8: {
      size_t skipped = 0;
      if (at_start_) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        // One or two bytes that could still grow into a byte order mark wait for more input:
        // "\xEF\xBB" returns 0 and stays held.
        if (in.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(in) && !final) return 0;
        // Only the very beginning of the text is checked, so a mark later on is converted like any
        // other character.
        at_start_ = false;
        if (in.starts_with(kByteOrderMark)) skipped = kByteOrderMark.size();
      }
      const size_t complete = CompleteUtf8(in, final);
      sjis.append(Utf8ToCp932(in.substr(skipped, complete - skipped)));
      // The skipped mark is part of complete, so it is erased from the held input with the rest.
      return complete;
    }
    case KanjiCode::kSjis:
      break;
  }
  sjis.append(in);
  return in.size();
}

size_t StreamConverter::FromSjis(std::string_view sjis, std::string& out, bool final) {
  switch (to_) {
    case KanjiCode::kJis:
      return detail::EncodeJisPart(sjis, jis_out_, out, final);
    case KanjiCode::kEuc:
      return detail::SjisToEucPart(sjis, out, final);
    case KanjiCode::kUtf8: {
      const size_t complete = CompleteSjis(sjis, final);
      out.append(Cp932ToUtf8(sjis.substr(0, complete)));
      return complete;
    }
    case KanjiCode::kSjis:
      break;
  }
  out.append(sjis);
  return sjis.size();
}

}  // namespace ruvivaz
