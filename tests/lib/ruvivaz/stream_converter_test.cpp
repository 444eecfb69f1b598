// Converting in pieces gives exactly what converting the whole text gives, wherever the
// pieces are cut (inside characters, escape sequences, kana followed by a dakuten).
#include "lib/ruvivaz/stream_converter.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/ruvivaz/ruvivaz.h"

namespace {

using ruvivaz::KanjiCode;

std::string Convert(KanjiCode from, KanjiCode to, const std::string& text, size_t cut1,
                    size_t cut2) {
  ruvivaz::StreamConverter converter(from, to);
  std::string out;
  converter.Convert(text.substr(0, cut1), out);
  converter.Convert(text.substr(cut1, cut2 - cut1), out);
  converter.Convert(text.substr(cut2), out);
  converter.Finish(out);
  return out;
}

TEST(StreamConverter, EveryCutGivesTheWholeResult) {
  // 漢字 ｶﾞ ①纊 \r\n ascii, with an IBM extension and a user-defined character.
  const std::string sjis = "\x8A\xBF\x8E\x9A \xB6\xDE \x87\x40\xFA\x5C\r\nascii\xF0\x40";
  const std::string jis = ruvivaz::SjisToJis(sjis);
  const std::string euc = ruvivaz::SjisToEuc(sjis);
  const std::string utf8 = ruvivaz::Cp932ToUtf8(sjis);
  struct Case {
    KanjiCode from;
    KanjiCode to;
    std::string in;
    std::string expected;
  };
  const Case cases[] = {
      {KanjiCode::kSjis, KanjiCode::kJis, sjis, jis},
      {KanjiCode::kJis, KanjiCode::kSjis, jis, ruvivaz::JisToSjis(jis)},
      {KanjiCode::kSjis, KanjiCode::kEuc, sjis, euc},
      {KanjiCode::kEuc, KanjiCode::kJis, euc, jis},
      {KanjiCode::kJis, KanjiCode::kUtf8, jis, ruvivaz::Cp932ToUtf8(ruvivaz::JisToSjis(jis))},
      {KanjiCode::kUtf8, KanjiCode::kEuc, utf8, euc},
      {KanjiCode::kUtf8, KanjiCode::kSjis, "\xEF\xBB\xBF" + utf8, sjis},  // byte order mark dropped
  };
  for (const Case& c : cases) {
    for (size_t cut1 = 0; cut1 <= c.in.size(); ++cut1) {
      for (size_t cut2 = cut1; cut2 <= c.in.size(); ++cut2) {
        ASSERT_EQ(Convert(c.from, c.to, c.in, cut1, cut2), c.expected)
            << static_cast<int>(c.from) << "->" << static_cast<int>(c.to) << " cut at " << cut1
            << "," << cut2;
      }
    }
  }
}

}  // namespace
