// JIS, Shift-JIS and EUC-JP conversion, checked character by character against nkf, the
// iconv command and Python's codecs over the whole CP932 repertoire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/ruvivaz/ruvivaz.h"
#include "oracle.h"

namespace {

using ruvivaz_test::HaveCommand;
using ruvivaz_test::RunFilter;
using ruvivaz_test::RunPython;

// Every double-byte code CP932 assigns: JIS X 0208, NEC row 13, NEC-selected and IBM
// extensions (as Python's cp932 codec knows them) and the user-defined area.
std::vector<std::string> AllDoubleByteCodes() {
  const std::string list = RunPython(R"(
import sys
out = bytearray()
for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
    for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
        try:
            bytes([lead, trail]).decode('cp932')
        except UnicodeDecodeError:
            continue
        out += bytes([lead, trail])
sys.stdout.buffer.write(out)
)",
                                     "");
  std::vector<std::string> codes;
  for (size_t i = 0; i + 1 < list.size(); i += 2) codes.push_back(list.substr(i, 2));
  // Python leaves out the user-defined area 0xF040-0xF9FC.
  for (int lead = 0xF0; lead <= 0xF9; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return codes;
}

std::string JoinLines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool IsIbmOrNecSelected(const std::string& code) {
  const auto lead = static_cast<unsigned char>(code[0]);
  return lead == 0xED || lead == 0xEE || lead >= 0xFA;
}

class KanjiTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveCommand("python3") || !HaveCommand("nkf") || !HaveCommand("iconv")) return;
    codes_ = new std::vector<std::string>(AllDoubleByteCodes());
    // What Windows makes of each code going to Unicode and back: the NEC-selected IBM
    // characters and the IBM duplicates of other codes settle on one code each.
    windows_ = new std::vector<std::string>(SplitLines(
        RunFilter("iconv -f CP932 -t UTF-8 | iconv -f UTF-8 -t CP932", JoinLines(*codes_))));
  }
  static void TearDownTestSuite() {
    delete codes_;
    delete windows_;
    codes_ = windows_ = nullptr;
  }
  void SetUp() override {
    if (codes_ == nullptr) GTEST_SKIP() << "python3, nkf and iconv are needed";
    ASSERT_GT(codes_->size(), 9000u);
    ASSERT_EQ(codes_->size(), windows_->size());
  }
  // The code a round trip through JIS or EUC should give back: the bytes themselves, but
  // for the IBM and NEC-selected codes the one Windows settles on.
  static std::string Expected(size_t i) {
    return IsIbmOrNecSelected((*codes_)[i]) ? (*windows_)[i] : (*codes_)[i];
  }

  static std::vector<std::string>* codes_;
  static std::vector<std::string>* windows_;
};

std::vector<std::string>* KanjiTable::codes_ = nullptr;
std::vector<std::string>* KanjiTable::windows_ = nullptr;

TEST_F(KanjiTable, JisMatchesNkfCp50221AndRoundTrips) {
  const std::vector<std::string>& codes = *codes_;
  const std::string expected_jis = RunFilter("nkf --ic=CP932 --oc=CP50221", JoinLines(codes));
  std::string ours;
  for (const std::string& code : codes) ours += ruvivaz::SjisToJis(code) + "\n";
  EXPECT_TRUE(ours == expected_jis);  // too long to print; the loop below names codes

  const std::vector<std::string> jis_lines = SplitLines(ours);
  ASSERT_EQ(jis_lines.size(), codes.size());
  int wrong = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const std::string back = ruvivaz::JisToSjis(jis_lines[i]);
    if (back != Expected(i) && ++wrong < 10) {
      ADD_FAILURE() << std::hex << "code "
                    << (static_cast<unsigned char>(codes[i][0]) << 8 |
                        static_cast<unsigned char>(codes[i][1]));
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(KanjiTable, EucMatchesIconvEucJpMsAndRoundTrips) {
  const std::vector<std::string>& codes = *codes_;
  // The reference converts through Unicode, so it only speaks for codes that are their
  // own Windows round trip (NEC row 13 duplicates of JIS X 0208 keep their row here).
  std::vector<std::string> canonical;
  for (size_t i = 0; i < codes.size(); ++i) {
    if ((*windows_)[i] == codes[i]) canonical.push_back(codes[i]);
  }
  const std::vector<std::string> reference =
      SplitLines(RunFilter("iconv -f CP932 -t EUC-JP-MS", JoinLines(canonical)));
  ASSERT_EQ(reference.size(), canonical.size());
  int wrong = 0;
  for (size_t i = 0; i < canonical.size(); ++i) {
    if (ruvivaz::SjisToEuc(canonical[i]) != reference[i] && ++wrong < 10) {
      ADD_FAILURE() << "EUC of " << canonical[i];
    }
  }
  EXPECT_EQ(wrong, 0);

  wrong = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (ruvivaz::EucToSjis(ruvivaz::SjisToEuc(codes[i])) != Expected(i) && ++wrong < 10) {
      ADD_FAILURE() << "EUC round trip of " << codes[i];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(KanjiTable, JisX0208AgreesWithPythonCodecs) {
  // Python's shift_jis, iso2022_jp and euc_jp speak for JIS X 0208 (with the JIS mapping of
  // the wave dash and friends, so the text goes through them, not through cp932).
  std::string text;
  for (const std::string& code : *codes_) text += code;
  const std::string program = R"(
import sys
data = sys.stdin.buffer.read()
kept = bytearray()
for i in range(0, len(data), 2):
    try:
        data[i:i + 2].decode('shift_jis')
        kept += data[i:i + 2]
    except UnicodeDecodeError:
        pass
unicode = kept.decode('shift_jis')
sys.stdout.buffer.write(kept + b'\0' + unicode.encode('iso2022_jp') + b'\0' + unicode.encode('euc_jp'))
)";
  const std::string result = RunPython(program, text);
  const size_t first = result.find('\0');
  const size_t second = result.find('\0', first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string kept = result.substr(0, first);
  EXPECT_GT(kept.size(), 2u * 6800);
  // EXPECT_TRUE: the strings are too long to print usefully.
  EXPECT_TRUE(ruvivaz::SjisToJis(kept) == result.substr(first + 1, second - first - 1));
  EXPECT_TRUE(ruvivaz::SjisToEuc(kept) == result.substr(second + 1));
}

TEST(KanjiConversion, HalfwidthKanaBecomeFullwidthAsNkfDoes) {
  if (!HaveCommand("nkf")) GTEST_SKIP() << "nkf is needed";
  std::string kana;
  for (int c = 0xA1; c <= 0xDF; ++c) kana.push_back(static_cast<char>(c));
  // Voiced and semi-voiced pairs, a (han)dakuten with nothing to join, kana at the end.
  kana += "\xB6\xDE\xCA\xDF\xCA\xDE\xB3\xDE\xB1\xDE\xDF\r\nA\xC3\xDE\xCE";
  EXPECT_EQ(ruvivaz::SjisToJis(kana), RunFilter("nkf -S -j", kana));
}

TEST(KanjiConversion, JisDecodingCases) {
  struct Case {
    const char* name;
    std::string jis;
    std::string sjis;
  };
  const Case cases[] = {
      {"JIS C 6226 designation", "\x1B$@\x34\x41\x1B(J", "\x8A\xBF"},
      {"half-width kana by ESC ( I", "\x1B(I\x36\x5E\x1B(Ba",
       "\xB6\xDE"
       "a"},
      {"half-width kana by SO/SI",
       "a\x0E\x31\x0F"
       "b",
       "a\xB1"
       "b"},
      {"line end returns to ASCII", "\x1B$B\x34\x41\nAB", "\x8A\xBF\nAB"},
      {"raw Shift-JIS passes", "\x8A\xBF\x1B$B\x34\x41\x1B(B\x83\x5C", "\x8A\xBF\x8A\xBF\x83\x5C"},
      {"odd byte at the end of a kanji run", "\x1B$B\x34\x41\x34", "\x8A\xBF\x34"},
      {"unknown escape kept", "\x1B[0m", "\x1B[0m"},
      {"cut escape at the end kept", "ab\x1B$", "ab\x1B$"},
      {"JIS X 0212 has no CP932 form", "\x1B$(D\x30\x21\x1B(B", "\x81\xAC"},
      {"NEC-selected row gives the IBM code", "\x1B$B\x79\x21\x1B(B", "\xFA\x5C"},
      {"user-defined row", "\x1B$B\x7F\x21\x1B(B", "\xF0\x40"},
      {"carrier emoji rows have no CP932 form", "\x1B$B\x76\x5E\x2A\x21\x7E\x7E\x1B(B",
       "\x81\xAC\x81\xAC\x81\xAC"},
      {"NEC row 13 is kept", "\x1B$B\x2D\x21\x1B(B", "\x87\x40"},
  };
  for (const Case& c : cases) EXPECT_EQ(ruvivaz::JisToSjis(c.jis), c.sjis) << c.name;
}

TEST(KanjiConversion, ShiftJisToJisReturnsToAsciiBeforeLineEnds) {
  EXPECT_EQ(ruvivaz::SjisToJis("\x8A\xBF\r\n\x8A\xBF"),
            "\x1B$B\x34\x41\x1B(B\r\n\x1B$B\x34\x41\x1B(B");
  EXPECT_EQ(ruvivaz::SjisToJis("plain\n"), "plain\n");
  // Bytes that are no Shift-JIS character pass through, in ASCII mode.
  EXPECT_EQ(ruvivaz::SjisToJis("\x8A\xBF\x80\xFD"), "\x1B$B\x34\x41\x1B(B\x80\xFD");
  EXPECT_EQ(ruvivaz::SjisToJis("\x81"), "\x81");
}

TEST(KanjiConversion, EucOddInput) {
  EXPECT_EQ(ruvivaz::EucToSjis("\x8E\xB1\xB4\xC1\x8F\xB0\xA1"),
            "\xB1\x8A\xBF\x81\xAC");  // 0212 kanji -> 〓
  EXPECT_EQ(ruvivaz::EucToSjis("a\xB4"), "a\xB4");
  EXPECT_EQ(ruvivaz::SjisToEuc("\xEB\x40"), "\xEB\x40");  // unassigned row stays as it is
}

}  // namespace
