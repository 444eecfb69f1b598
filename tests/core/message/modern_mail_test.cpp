// Mail as today's senders write it, one fixture mail per case (tests/core/message/
// modern_mail): decoded text and attachments checked against Python's email package where
// Python reads them right, and against our own expectations where it does not (wrong or
// missing charsets, HTML-only mail, header words).
#include "core/message/modern_mail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/message/attachment_annotation.h"
#include "core/message/body_display.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "message_fixture.h"

namespace message {
namespace {

namespace fs = std::filesystem;
using message_test::FolderTest;

// MIRL_SOURCE_DIR is pasted in as a string literal, so fixtures are read from the source tree
// wherever the test runs.
const std::string kFixtureDir = MIRL_SOURCE_DIR "/tests/core/message/modern_mail";

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads two hex digits per byte, so "4142" gives "AB". A trailing odd digit is ignored, and
// std::stoi throws on digits that are not hex.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A mail file as the folder keeps it: "\n" lines (the fixture makes them CR LF on disk),
// lines that begin with "." stuffed with another.
std::string AsStored(std::string_view mail) {
  std::string stored;
  size_t start = 0;
  while (start < mail.size()) {
    size_t end = mail.find('\n', start);
    end = end == std::string_view::npos ? mail.size() : end;
    std::string_view line = mail.substr(start, end - start);
    // A CR before the LF is dropped, so CR LF and LF fixtures are stored alike. OnDisk adds the CR
    // back when the folder is written.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('.')) stored.push_back('.');
    // Every line ends with "\n", including a last line that had none. For example, ".a\r\nb"
    // becomes "..a\nb\n".
    stored.append(line).push_back('\n');
    start = end + 1;
  }
  return stored;
}

// Turns each "\n" into CR LF, the line end that ModernMail's text uses in the cases below.
std::string CrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

class ModernMailTest : public FolderTest {
 protected:
  // Each call rewrites the folder with only this fixture as message 0. mail_ is reused, so the
  // returned reference always shows the latest fixture read.
  const ModernMail& Read(const std::string& fixture) {
    OpenFolder({AsStored(ReadFile(kFixtureDir + "/" + fixture))});
    EXPECT_TRUE(mail_.Read(*folder_, 0, filter_)) << fixture;
    return mail_;
  }

  // A default HeaderFilter. The header filter tests show that its defaults show every field.
  mirl::HeaderFilter filter_;
  ModernMail mail_;
};

TEST_F(ModernMailTest, TextAndAttachmentsMatchPython) {
  // The redirect throws away the shell's output. A non-zero status means python3 or its email
  // module is missing, so the test is skipped rather than failed.
  if (std::system("python3 -c 'import email' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not available";
  const std::string expected_file = home_ + "/expected";
  // From the parser below, the oracle writes one line per item: fixture name, tab, kind (text,
  // name or data), tab, then the value in hex.
  const std::string command = "python3 " MIRL_SOURCE_DIR
                              "/tests/core/message/modern_mail_oracle.py '" +
                              kFixtureDir + "' '" + expected_file + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  struct Expected {
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> attachments;  // name, data
  };
  std::map<std::string, Expected> expected;
  std::ifstream in(expected_file);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    // With no tab at all, tab + 1 wraps to 0 and the second search also fails, so this assert
    // catches both kinds of malformed line.
    const size_t tab2 = line.find('\t', tab + 1);
    ASSERT_NE(tab2, std::string::npos);
    Expected& mail = expected[line.substr(0, tab)];
    const std::string kind = line.substr(tab + 1, tab2 - tab - 1);
    const std::string value = FromHex(line.substr(tab2 + 1));
    if (kind == "text") mail.texts.push_back(value);
    if (kind == "name") mail.attachments.emplace_back(value, "");
    // A data line fills in the attachment named by the most recent name line.
    if (kind == "data") mail.attachments.back().second = value;
  }
  // At least ten fixtures must come back, so an oracle that writes nothing fails the test.
  ASSERT_GE(expected.size(), 10u);

  for (const auto& [fixture, want] : expected) {
    SCOPED_TRACE(fixture);
    const ModernMail& mail = Read(fixture);
    size_t from = 0;
    for (const std::string& text : want.texts) {
      // Python's text is brought to the shown form: CRs are removed, line ends become CR LF, and
      // trailing line ends are trimmed. For example, "a\nb\n" becomes "a\r\nb".
      std::string shown = text;
      std::erase(shown, '\r');
      shown = CrLf(shown);
      while (shown.ends_with("\r\n")) shown.resize(shown.size() - 2);
      // from enforces the order: each text is searched for only after the end of the previous
      // match.
      const size_t at = mail.text().find(shown, from);
      EXPECT_NE(at, std::string::npos) << "text not shown in order: " << text << "\nshown:\n"
                                       << mail.text();
      if (at != std::string::npos) from = at + shown.size();
    }
    // Both the names and the extracted bytes must match. Every attachment is written to the same
    // path, replacing the previous one.
    ASSERT_EQ(mail.attachments().size(), want.attachments.size());
    for (size_t i = 0; i < want.attachments.size(); ++i) {
      EXPECT_EQ(mail.attachments()[i].name, want.attachments[i].first);
      const std::string out = home_ + "/extracted";
      ASSERT_TRUE(mail.Extract(i, out)) << i;
      EXPECT_EQ(ReadFile(out), want.attachments[i].second) << "attachment " << i;
    }
  }
}

TEST_F(ModernMailTest, ShowsWhatEachMailCarries) {
  struct Case {
    const char* fixture;
    std::vector<std::string> shown;      // in this order
    std::vector<std::string> not_shown;  // anywhere
    size_t attachments;
  };
  // Texts under shown must appear in order, and those under not_shown must appear nowhere. In case
  // 01, the absence of "=E3" and "..a line" shows that quoted-printable was decoded and the
  // stuffing dot removed. In case 08, the HTML comes out as plain text without tags or style. Case
  // 09 shows the inner mail's header and body inline, case 10 leaves Base64 data out, and case 12
  // leaves no encoded word behind and joins the folded line.
  const Case cases[] = {
      {"01_qp_utf8.eml",
       {"Subject: QP UTF-8\r\n", "\r\n\r\n",
        "Café ünïcode 한국어 中文 😀\r\n.a line that begins with a dot\r\n", "長い行長い行"},
       {"=E3", "..a line"},
       0},
      {"02_base64_sjis.eml", {"ｶﾀｶﾅ、①②、髙"}, {}, 0},
      {"04_mislabelled_euc.eml", {"会議は明日の午後三時からです。"}, {}, 0},
      {"05_unlabelled_utf8.eml", {"お疲れさまです。資料を送ります。"}, {}, 0},
      {"07_alternative_plain.eml", {"プレーンテキスト版"}, {"HTML版", "<p>"}, 0},
      {"08_html_only.eml",
       {"会議のお知らせ\r\n\r\nDetails: here <https://example.jp/m?id=1>\r\nline two",
        "- one\r\n- two", "image/png\r\n//----- Attachment File Data -----//"},
       {"p{}", "<p>", "<html>"},
       1},
      {"09_nested_rfc822.eml",
       {"外側の本文", "From: inner@example.com\r\nSubject: 転送された件名\r\n",
        "転送されたメールの本文", "report.pdf (application/pdf)", "最後のテキスト部分"},
       {"外側 html"},
       1},
      {"10_image_pdf.eml",
       {"写真を送ります", "photo.jpg (image/jpeg)", "doc.pdf (application/pdf)",
        "data.csv (text/csv)"},
       {"AAECAwQF"},
       3},
      {"12_header_words.eml",
       {"From: 会議 <a@example.jp>\r\n", "Subject: 件名テスト😀\r\n",
        "X-Folded: This is a  folded Western line\r\n"},
       {"=?"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const ModernMail& mail = Read(c.fixture);
    size_t from = 0;
    for (const std::string& text : c.shown) {
      const size_t at = mail.text().find(text, from);
      EXPECT_NE(at, std::string::npos) << "missing: " << text << "\nshown:\n" << mail.text();
      if (at != std::string::npos) from = at + text.size();
    }
    for (const std::string& text : c.not_shown)
      EXPECT_EQ(mail.text().find(text), std::string::npos) << text << "\n" << mail.text();
    EXPECT_EQ(mail.attachments().size(), c.attachments);
    // None of these fixtures is read the classic way, unlike the JIS and multipart mails tested
    // further down.
    EXPECT_FALSE(mail.classic());
  }
}

TEST_F(ModernMailTest, BodyPaneAnnotatesEveryAttachmentWithItsOffsets) {
  OpenFolder({AsStored(ReadFile(kFixtureDir + "/10_image_pdf.eml"))});
  // DisplayMail also records the attachment count and annotations on folder_, which the checks
  // below read.
  BodyDisplay display(*folder_, filter_);
  display.set_unicode_text(true);
  const std::optional<std::string> text = display.DisplayMail(0);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("写真を送ります"), std::string::npos);
  EXPECT_EQ(folder_->attachment_count(), 3);
  const auto annotations = AttachmentAnnotation::ParseAll(folder_->attachment_annotations());
  ASSERT_EQ(annotations.size(), 3u);
  const std::string jpeg_header = "Content-Type: image/jpeg; name=\"photo.jpg\"\n";
  // start is where the JPEG part's header begins: the offset after the boundary line and header,
  // less the header's length on disk.
  EXPECT_EQ(annotations[0].start,
            OffsetAfter("--b\n" + jpeg_header) -
                static_cast<int64_t>(message_test::OnDisk(jpeg_header).size()));
  // pos is where the Base64 body begins, just past the blank line that ends the part header.
  EXPECT_EQ(annotations[0].pos, OffsetAfter(jpeg_header + "Content-Transfer-Encoding: base64\n\n"));
  EXPECT_EQ(annotations[0].name, "photo.jpg");
  EXPECT_EQ(annotations[0].type, kAnnotationBase64);
  EXPECT_EQ(annotations[2].name, "data.csv");
  // The CSV part is annotated as the other type, not as Base64.
  EXPECT_EQ(annotations[2].type, kAnnotationOther);
}

TEST_F(ModernMailTest, ClassicMailKeepsItsClassicTextAndAnnotations) {
  const std::vector<std::string> mails = {
      // A JIS text mail and a multipart/mixed mail with one Base64 octet-stream part.
      "From: a@example.jp\nSubject: =?ISO-2022-JP?B?GyRCJEYkOSRIGyhC?=\n\n\x1b$B$3$s\x1b(B\n",
      "From: a@example.jp\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
      "Content-Type: text/plain; charset=iso-2022-jp\n\ntext\n\n--b\n"
      "Content-Type: application/octet-stream; name=\"a.bin\"\n"
      "Content-Transfer-Encoding: base64\n\nAAEC\n\n--b--\n"};
  OpenFolder(mails);
  // Each message is displayed classic first. The Unicode display must then give the classic CP932
  // text converted to UTF-8, and leave the same annotations and count on the folder.
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    BodyDisplay classic(*folder_, filter_);
    const std::string cp932 = classic.DisplayMail(m).value_or("");
    const std::string classic_annotations = folder_->attachment_annotations();
    const int classic_count = folder_->attachment_count();
    BodyDisplay unicode(*folder_, filter_);
    unicode.set_unicode_text(true);
    // The shown message is reset so the Unicode display of m starts from no message shown.
    folder_->set_shown_message(kNothingShown);
    EXPECT_EQ(unicode.DisplayMail(m).value_or(""), ruvivaz::Cp932ToUtf8(cp932));
    EXPECT_EQ(folder_->attachment_annotations(), classic_annotations);
    EXPECT_EQ(folder_->attachment_count(), classic_count);
  }
  // The last message displayed, the multipart one, leaves a count of one attachment.
  EXPECT_EQ(folder_->attachment_count(), 1);
}

TEST_F(ModernMailTest, ChosenCharsetReadsThatMailOnly) {
  // EUC-JP text under a believable but wrong label: only the user can tell.
  const std::string euc = "\xB2\xF1\xB5\xC4\xA4\xCF\xCC\xC0\xC6\xFC\xA4\xC7\xA4\xB9";
  // Two identical messages let the test show that a chosen charset applies to message 0 only.
  OpenFolder({"Content-Type: text/plain; charset=Shift_JIS\n\n" + euc + "\n",
              "Content-Type: text/plain; charset=Shift_JIS\n\n" + euc + "\n"});
  BodyDisplay display(*folder_, filter_);
  display.set_unicode_text(true);
  const std::string right = "会議は明日です";
  EXPECT_EQ(display.DisplayMail(0).value_or("").find(right), std::string::npos);
  display.set_chosen_charset(0, "EUC-JP");
  // The shown message is reset so that message 0 is displayed again under the chosen charset.
  folder_->set_shown_message(kNothingShown);
  EXPECT_NE(display.DisplayMail(0).value_or("").find(right), std::string::npos);
  EXPECT_EQ(display.DisplayMail(1).value_or("").find(right), std::string::npos);
  // Message 1 never had a charset chosen, so it reports an empty string.
  EXPECT_EQ(display.chosen_charset(1), "");
}

TEST_F(ModernMailTest, AttachmentNamesBecomeSafeFileNames) {
  struct Case {
    std::string name;
    std::string safe;
  };
  // From the cases: only the last path component is kept, whether it is separated by "/" or "\".
  // Control bytes are dropped, leading dots are removed, "?" becomes "_" and non-ASCII text is
  // kept. When nothing is left, the fallback name is used.
  const Case cases[] = {
      {"../../x", "x"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\evil.exe", "evil.exe"},
      {"a\x01"
       "b\x7F.txt",
       "ab.txt"},
      {".profile", "profile"},
      {"..", "attachment"},
      {"", "attachment"},
      {"what?.txt", "what_.txt"},
      {"報告書.pdf", "報告書.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModernMail::SafeFileName(c.name, "attachment"), c.safe) << c.name;

  // A long name is cut at a character, its extension kept.
  std::string long_name;
  // Each "長" is three bytes in this UTF-8 source, so the name is 300 + 4 bytes and must be cut.
  // Ending in "長.txt" shows that the cut fell between characters and the extension was kept.
  for (int i = 0; i < 100; ++i) long_name += "長";
  const std::string safe = ModernMail::SafeFileName(long_name + ".txt", "attachment");
  EXPECT_LE(safe.size(), 255u);
  EXPECT_TRUE(safe.ends_with("長.txt")) << safe;
}

TEST_F(ModernMailTest, HostileNamesExtractInsideTheChosenDirectory) {
  const ModernMail& mail = Read("13_hostile_names.eml");
  ASSERT_EQ(mail.attachments().size(), 4u);
  // Each attachment is extracted under DECODE with the name SafeFileName gives it. The listing
  // below must then hold only four regular files.
  const fs::path decode = fs::path(home_) / "DECODE";
  fs::create_directories(decode);
  for (size_t i = 0; i < mail.attachments().size(); ++i) {
    const std::string name = ModernMail::SafeFileName(mail.attachments()[i].name, "attachment");
    ASSERT_TRUE(mail.Extract(i, (decode / name).string())) << name;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(decode)) {
    EXPECT_TRUE(entry.is_regular_file());
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "ab.txt");
  EXPECT_EQ(names[1], "passwd");
  EXPECT_EQ(names[2], "x");
  EXPECT_LE(names[3].size(), 255u);
  // The file named "x" holds the data of the attachment whose name was "../../x".
  EXPECT_EQ(ReadFile(decode / "x"), "x");
}

TEST_F(ModernMailTest, FailedExtractionLeavesTheDestinationAsItWas) {
  const ModernMail& mail = Read("10_image_pdf.eml");
  const std::string existing = home_ + "/existing.jpg";
  std::ofstream(existing) << "the user's file";
  // Index 7 is past the three attachments in this mail.
  EXPECT_FALSE(mail.Extract(7, existing));  // no such attachment
  EXPECT_FALSE(mail.Extract(0, home_ + "/no-such-dir/photo.jpg"));
  EXPECT_EQ(ReadFile(existing), "the user's file");
  // Success replaces it, and nothing is left beside it.
  ASSERT_TRUE(mail.Extract(0, existing));
  // 768 bytes is the size of the decoded JPEG.
  EXPECT_EQ(ReadFile(existing).size(), 768u);
  size_t files = 0;
  // home_ holds only directories besides existing.jpg, so a count of 1 means no temporary or
  // partial file was left.
  for (const auto& entry : fs::directory_iterator(home_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace message
