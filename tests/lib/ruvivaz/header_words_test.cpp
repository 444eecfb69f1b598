// RFC 2047 header words: decoding real-world values (checked against Python's email
// package where it is right, and against our lenient reading where it is stricter), the
// length limit of the decoded text, and encoding back into words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/ruvivaz/ruvivaz.h"
#include "oracle.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string value;
  std::string utf8;  // what the user should see
  bool python_agrees;
};

const std::vector<DecodeCase>& DecodeCases() {
  static const std::vector<DecodeCase> cases = {
      {"ISO-2022-JP word", "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=", "テスト", true},
      {"ISO-2022-JP character split over two words",
       "=?ISO-2022-JP?B?GyRCJUYl?=\r\n =?ISO-2022-JP?B?OSVIGyhC?=", "テスト", true},
      {"UTF-8 character split over two words",
       "=?UTF-8?B?44OG4w==?= =?UTF-8?B?grnjg4g=?=", "テスト", true},
      {"Q with underscores, lower case",
       "=?iso-2022-jp?q?=1B$B$3$s$K$A$O=1B(B_World?=", "こんにちは World", true},
      {"words and text", "Re: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= (fwd)", "Re: テスト (fwd)", true},
      {"adjacent words of two charsets",
       "=?UTF-8?B?44OG?= =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=", "テテスト", true},
      {"word without the way back to ASCII", "Re: =?ISO-2022-JP?B?GyRCJUYlOSVI?= abc",
       "Re: テスト abc", true},
      {"Shift_JIS and EUC-JP words", "=?Shift_JIS?B?lnuVtg==?= =?EUC-JP?B?xvzL3A==?=", "本文日本",
       true},
      {"half-width katakana kept", "=?UTF-8?B?776S772w776Z?=", "ﾒｰﾙ", true},
      {"Latin-1 with CP932 forms", "=?ISO-8859-1?Q?=D7=A7?=", "×§", true},
      {"word closed by a parenthesis", "=?utf-8?b?44OG?=)", "テ)", true},
      {"plain ASCII", "Meeting at 10:00 =? maybe", "Meeting at 10:00 =? maybe", true},
      // Python puts blanks around words glued to text; the text reads as it was meant.
      {"word glued to text", "abc=?UTF-8?B?44OG?=def", "abcテdef", false},
      {"word inside a quoted string", "\"=?UTF-8?B?5bGx55Sw?=\" <y@example.jp>",
       "\"山田\" <y@example.jp>", false},
      // Python rejects these charset names.
      {"RFC 2231 language suffix", "=?UTF-8*ja?B?44OG?=", "テ", false},
      {"JIS half-width katakana (ESC ( I)", "=?ISO-2022-JP?B?GyhJMRsoQg==?=", "ｱ", false},
      {"character without a CP932 form", "=?ISO-8859-1?Q?caf=E9?=", "caf〓", false},
      {"line breaks inside a word", "=?UTF-8?Q?a=0D=0AX-Injected:_1=00?=", "a  X-Injected: 1 ",
       false},
      {"unknown charset left as it is", "=?x-no-such-charset?B?YWJj?= x",
       "=?x-no-such-charset?B?YWJj?= x", false},
      {"unknown encoding left as it is", "=?UTF-8?X?abc?=", "=?UTF-8?X?abc?=", false},
      {"surplus Base64 padding forgiven", "=?UTF-8?B?44OG=====?=", "テ", false},
      {"bad Base64 left as it is", "=?UTF-8?B?#@!?= x", "=?UTF-8?B?#@!?= x", false},
      {"unterminated word left as it is", "=?UTF-8?B?44OG", "=?UTF-8?B?44OG", false},
  };
  return cases;
}

// True when the last escape sequence of JIS text (if any) returns to ASCII.
bool EndsInAscii(const std::string& jis) {
  const size_t last = jis.rfind('\x1B');
  return last == std::string::npos || jis.compare(last, 3, "\x1B(B") == 0;
}

std::string Shown(const std::string& value) {
  return ruvivaz::Cp932ToUtf8(ruvivaz::DecodeHeaderToSjis(value));
}

TEST(HeaderWordsDecode, RealWorldValues) {
  for (const DecodeCase& c : DecodeCases()) EXPECT_EQ(Shown(c.value), c.utf8) << c.name;
}

TEST(HeaderWordsDecode, PythonAgreesWhereItIsNotStricter) {
  if (!ruvivaz_test::HaveCommand("python3")) GTEST_SKIP() << "python3 is needed";
  std::string values;
  std::vector<const DecodeCase*> asked;
  for (const DecodeCase& c : DecodeCases()) {
    if (!c.python_agrees) continue;
    values += c.value + '\0';
    asked.push_back(&c);
  }
  const std::string decoded = ruvivaz_test::RunPython(R"(
import sys
from email.header import decode_header, make_header
values = sys.stdin.buffer.read().decode('latin-1').split('\0')[:-1]
out = [str(make_header(decode_header(v))).encode('utf-8') for v in values]
sys.stdout.buffer.write(b'\0'.join(out) + b'\0')
)",
                                                      values);
  size_t at = 0;
  for (const DecodeCase* c : asked) {
    const size_t end = decoded.find('\0', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(decoded.substr(at, end - at), c->utf8) << c->name;
    at = end + 1;
  }
}

TEST(HeaderWordsDecode, RawShiftJisSurvives) {
  const std::string raw = "\x8A\xBF\x8E\x9A\x83\x5C\x95\x5C \xB6\xC5 =?x?";  // 漢字ソ表 ｶﾅ
  EXPECT_EQ(ruvivaz::DecodeHeaderToSjis(raw), raw);
}

TEST(HeaderWordsDecode, ShortcutForPlainValuesMatchesTheFullPath) {
  // Values without an encoded word or a shift are handed back unconverted; every value
  // must still come out as decoding the words and then the JIS would give it.
  const std::string values[] = {
      "",
      "plain report 42",
      "line\r\n\tcontinued\n",
      std::string("nul\0inside", 11),
      "\x8A\xBF\x8E\x9A \xB6\xC5 \x80\xFF\x81",  // raw Shift-JIS, stray 8-bit bytes
      "=?",
      "a = ? b ?= =?x?",
      "\x1B$B$3$s\x1B(B raw JIS",
      "\x1B$B$3$s unclosed",
      "\x0E\x31\x0F shifted kana",
      "lone \x1B escape",
      "Re: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= (fwd)",
  };
  for (const std::string& value : values) {
    EXPECT_EQ(ruvivaz::DecodeHeaderToSjis(value),
              ruvivaz::JisToSjis(ruvivaz::DecodeHeaderWords(value)))
        << value;
  }
}

TEST(HeaderWordsDecode, OutputNeverLongerThanInputPlusOne) {
  // "a漢" twenty times: every kanji costs two escape sequences in JIS, more than its
  // Base64 form, so the result must be cut, at a character, back in ASCII.
  const std::string value =
      "=?UTF-8?B?"
      "Yea8omHmvKJh5ryiYea8omHmvKJh5ryiYea8omHmvKJh5ryiYea8omHmvKJh5ryiYea8omHmvKJh5ryiYea8omHmvKJh"
      "5ryi"
      "Yea8omHmvKJh5ryiYea8omHmvKI=?=";
  const std::string jis = ruvivaz::DecodeHeaderWords(value);
  EXPECT_LE(jis.size(), value.size() + 1);
  EXPECT_TRUE(EndsInAscii(jis));
  std::string full;
  for (int i = 0; i < 20; ++i) full += "a\x8A\xBF";
  const std::string sjis = ruvivaz::JisToSjis(jis);
  EXPECT_GT(sjis.size(), 30u);
  EXPECT_TRUE(full.starts_with(sjis)) << sjis;

  for (const DecodeCase& c : DecodeCases()) {
    EXPECT_LE(ruvivaz::DecodeHeaderWords(c.value).size(), c.value.size() + 1) << c.name;
  }
}

TEST(HeaderWordsEncode, PlainAsciiStaysAsItIs) {
  EXPECT_EQ(ruvivaz::EncodeHeaderWords("Re: meeting"), "Re: meeting");
  EXPECT_EQ(ruvivaz::EncodeHeaderWords(""), "");
  // Plain words before Japanese stay readable, unless one would pass for an encoded word.
  const std::string kanji = "\x1B$B4A\x1B(B";
  EXPECT_TRUE(ruvivaz::EncodeHeaderWords("Re: " + kanji).starts_with("Re: =?ISO-2022-JP?B?"));
  const std::string tricky = "=?UTF-8?B?QQ==?= " + kanji;
  EXPECT_TRUE(ruvivaz::EncodeHeaderWords(tricky).starts_with("=?ISO-2022-JP?B?"));
  EXPECT_EQ(ruvivaz::DecodeHeaderWords(ruvivaz::EncodeHeaderWords(tricky)), tricky);
}

TEST(HeaderWordsEncode, WordsAreShortWholeAndDecodeBack) {
  std::string sjis = "Re: ";
  for (int i = 0; i < 30; ++i)
    sjis +=
        "\x8A\xBF\x8E\x9A"
        "ab \xB6\xDE";  // 漢字ab ｶﾞ
  const std::string jis = ruvivaz::SjisToJis(sjis);
  const std::string encoded = ruvivaz::EncodeHeaderWords(jis);

  EXPECT_TRUE(encoded.starts_with("Re: =?ISO-2022-JP?B?")) << encoded;
  size_t words = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = encoded.find("\r\n ", start);
    std::string line =
        encoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (words == 0) line.erase(0, 4);  // "Re: "
    ASSERT_TRUE(line.starts_with("=?ISO-2022-JP?B?") && line.ends_with("?=")) << line;
    EXPECT_LE(line.size(), 75u);
    std::string raw;
    ASSERT_TRUE(ruvivaz::Base64Decode(line.substr(16, line.size() - 18), raw));
    // Each word is JIS on its own: it decodes alone and ends in ASCII.
    EXPECT_TRUE(EndsInAscii(raw)) << line;
    ++words;
    if (end == std::string::npos) break;
    start = end + 3;
  }
  EXPECT_GT(words, 3u);
  EXPECT_EQ(ruvivaz::DecodeHeaderToSjis(encoded), ruvivaz::JisToSjis(jis));

  if (ruvivaz_test::HaveCommand("python3")) {
    const std::string python = ruvivaz_test::RunPython(R"(
import sys
from email.header import decode_header, make_header
sys.stdout.buffer.write(str(make_header(decode_header(sys.stdin.read()))).encode('utf-8'))
)",
                                                       encoded);
    EXPECT_EQ(python, ruvivaz::Cp932ToUtf8(ruvivaz::JisToSjis(jis)));
  }
}

}  // namespace
