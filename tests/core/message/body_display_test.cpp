/*
 * Checks BodyDisplay, which renders one stored message of the fixture's folder as shown text with
 * CRLF line ends. It applies a mirl::HeaderFilter, replaces attachment data with a marker, and
 * writes attachment counts and annotations back to the folder. DisplayMail returns no value when
 * asked for the message already shown, so Show resets the folder's shown message before each call.
 * Further tests cover cutting long text, retrying when a caller's check refuses the text, and a
 * TextDecoder hook.
 */
#include "core/message/body_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/message/message_texts.h"
#include "message_fixture.h"

namespace message {
namespace {

using message_test::FolderTest;

// Text that takes the place of hidden encoded attachment data in the shown message.
constexpr char kMarker[] = "//----- Attachment File Data -----//\r\n\r\n\r\n";

// The attachment name sits on a folded continuation line. The blank line after "QUJD" separates
// the data from the closing delimiter, and one test removes it to change the outcome.
const std::string kMultipart =
    "From: a@x\nSubject: parts\nContent-Type: multipart/mixed; boundary=\"XYZ\"\n\n"
    "preamble\n"
    "--XYZ\nContent-Type: text/plain\n\nhello\n"
    "--XYZ\nContent-Type: application/octet-stream;\n "
    "name=\"data.bin\"\nContent-Transfer-Encoding: base64\n\n"
    "QUJD\n\n"
    "--XYZ--\n";

class BodyDisplayTest : public FolderTest {
 protected:
  // With -2 set as the shown message, DisplayMail always produces text here instead of returning
  // nothing for a repeat. "<nothing>" keeps a missing result readable in a failed comparison.
  std::string Show(int m) {
    folder_->set_shown_message(-2);
    BodyDisplay display(*folder_, filter_);
    return display.DisplayMail(m).value_or("<nothing>");
  }

  mirl::HeaderFilter filter_;
};

TEST_F(BodyDisplayTest, SinglePartFiles) {
  OpenFolder({
      "From: a@x\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: "
      "base64\n\nQUJD\nREVG\n",
      "From: a@x\nContent-Type: application/x-uuencode\n\nbegin 644 a\n#04)#\n`\nend\n",
  });
  // A single-part base64 message shows its header and the marker in place of its data. It counts
  // as one attachment but records no annotation; only parts of a multipart message get one.
  EXPECT_EQ(
      Show(0),
      "From: a@x\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
      "\r\n" +
          std::string(kMarker));
  EXPECT_EQ(folder_->attachment_count(), 1);
  EXPECT_EQ(folder_->attachment_annotations(), "");
  // A uuencoded file is shown as it is, and still counts.
  EXPECT_EQ(Show(1),
            "From: a@x\r\nContent-Type: application/x-uuencode\r\n\r\nbegin 644 "
            "a\r\n#04)#\r\n`\r\nend\r\n");
  EXPECT_EQ(folder_->attachment_count(), 1);

  // With every header field hidden, the blank line before the base64 marker remains, while the
  // uuencoded message starts directly with its data.
  filter_.set_hide_all(true);
  EXPECT_EQ(Show(0), "\r\n" + std::string(kMarker));
  EXPECT_EQ(Show(1), "begin 644 a\r\n#04)#\r\n`\r\nend\r\n");
  EXPECT_EQ(folder_->attachment_count(), 1);
}

TEST_F(BodyDisplayTest, MultipartAttachmentGetsMarkerAndAnnotation) {
  OpenFolder({"From: first\n\nx\n", kMultipart});
  const std::string text = Show(1);
  EXPECT_EQ(text.find("QUJD"), std::string::npos);
  // The folded parameter line is joined to the Content-Type line with its leading blank removed.
  EXPECT_NE(
      text.find("hello\r\n--XYZ\r\nContent-Type: application/octet-stream;name=\"data.bin\"\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("base64\r\n\r\n" + std::string(kMarker) + "--XYZ--\r\n"), std::string::npos);
  // Start is the offset in the stored message where the attachment part's header begins, and Pos
  // is where its data begins. Both are printed as eight hex digits, as Format writes them.
  char expected[128];
  std::snprintf(expected, sizeof expected, "[Start=%08llx, Pos=%08llx, Name=\"data.bin\", Type=1]",
                static_cast<unsigned long long>(OffsetAfter("hello\n--XYZ\n")),
                static_cast<unsigned long long>(OffsetAfter("base64\n\n")));
  EXPECT_EQ(folder_->attachment_annotations(), expected);
  EXPECT_EQ(folder_->attachment_count(), 1);
}

// Without the blank line the data runs straight into "--XYZ--". It is still hidden, but no marker
// is written and the part is neither counted nor annotated.
TEST_F(BodyDisplayTest, DataRunningIntoTheNextDelimiterIsHiddenWithoutAnnotation) {
  std::string mail = kMultipart;
  mail.replace(mail.find("QUJD\n\n"), 6, "QUJD\n");
  OpenFolder({mail});
  const std::string text = Show(0);
  EXPECT_EQ(text.find("QUJD"), std::string::npos);
  EXPECT_NE(text.find("base64\r\n\r\n--XYZ--\r\n"), std::string::npos);
  EXPECT_EQ(folder_->attachment_count(), 0);
  EXPECT_EQ(folder_->attachment_annotations(), "");
}

// Unquoted, the boundary is not taken, so the base64 data appears as plain text.
TEST_F(BodyDisplayTest, UnquotedBoundaryShowsEverythingAsText) {
  std::string mail = kMultipart;
  mail.replace(mail.find("\"XYZ\""), 5, "XYZ");
  OpenFolder({mail});
  EXPECT_NE(Show(0).find("QUJD\r\n"), std::string::npos);
  EXPECT_EQ(folder_->attachment_count(), 0);
}

// Each 68-byte line becomes 70 bytes with CRLF, so a cut on a line end lands within one line of
// the limit; the 80-byte margin allows for that.
TEST_F(BodyDisplayTest, LongTextIsCutWithTheSizeMessage) {
  std::string body;
  while (body.size() < 70000) body += std::string(68, 'x') + "\n";
  OpenFolder({"From: a@x\n\n" + body});
  const std::string text = Show(0);
  ASSERT_TRUE(text.ends_with(kTooLargeText));
  const size_t shown = text.size() - kTooLargeText.size();
  EXPECT_LE(shown, kDisplayBufferBytes - kDisplayReserveBytes);
  EXPECT_GT(shown, kDisplayBufferBytes - kDisplayReserveBytes - 80);
}

// A repeat request returns nothing. Message -1 returns empty text and clears the shown message, so
// 0 is drawn again. Deleting another message also forces a redraw.
TEST_F(BodyDisplayTest, ShownMessageIsNotRedrawnUntilTheFolderChanges) {
  OpenFolder({"From: a\n\none\n", "From: b\n\ntwo\n"});
  BodyDisplay display(*folder_, filter_);
  EXPECT_EQ(display.DisplayMail(0).value_or(""), "From: a\r\n\r\none\r\n");
  EXPECT_FALSE(display.DisplayMail(0).has_value());
  EXPECT_EQ(display.DisplayMail(-1).value_or("x"), "");
  EXPECT_EQ(display.DisplayMail(0).value_or(""), "From: a\r\n\r\none\r\n");
  ASSERT_TRUE(folder_->DeleteMessage(1));
  EXPECT_TRUE(display.DisplayMail(0).has_value());
}

TEST_F(BodyDisplayTest, HeaderFilter) {
  OpenFolder({
      "Received: from a\n\tby b; Fri, 13 Dec 1996 09:05:07 +0900\nsubject: lower\nX-Mailer: "
      "m\nFrom: a@b\n\nbody\n",
  });
  // The folded Received line is joined with its tab and line break removed and no blank added.
  const std::string all =
      "Received: from aby b; Fri, 13 Dec 1996 09:05:07 +0900\r\nsubject: lower\r\nX-Mailer: "
      "m\r\nFrom: a@b\r\n\r\nbody\r\n";
  EXPECT_EQ(Show(0), all);

  struct Case {
    int entry;  // -1: the others flag
    std::string hidden;
  };
  const Case cases[] = {
      {9, "Received: from aby b; Fri, 13 Dec 1996 09:05:07 +0900\r\n"},  // folded lines go with it
      {14, "subject: lower\r\n"},
      {-1, "X-Mailer: m\r\n"},
  };
  for (const Case& c : cases) {
    // The filter is reset for each case, so exactly one field is hidden and the expected text is
    // the full text minus that field.
    filter_ = mirl::HeaderFilter();
    if (c.entry < 0) {
      filter_.set_show_others(false);
    } else {
      filter_.set_show_entry(c.entry, false);
    }
    std::string expected = all;
    expected.erase(expected.find(c.hidden), c.hidden.size());
    EXPECT_EQ(Show(0), expected) << c.entry;
  }
  filter_ = mirl::HeaderFilter();
  filter_.set_hide_all(true);
  EXPECT_EQ(Show(0), "body\r\n");
}

TEST_F(BodyDisplayTest, HeaderWithoutEndStopsAtTheEndLine) {
  OpenFolder({"From: a\nSubject: x\n", "From: second\n\nnext body\n"});
  EXPECT_EQ(Show(0), "From: a\r\nSubject: x\r\n");
  filter_.set_hide_all(true);
  EXPECT_EQ(Show(0), "From: a\r\nSubject: x\r\n");  // no body: the whole message is body
}

// Encoded words and ISO-2022-JP body lines both come out as Shift_JIS bytes, and a doubled leading
// dot is reduced to one.
TEST_F(BodyDisplayTest, EncodedWordsAndJisLinesAreShownInShiftJis) {
  OpenFolder({"Subject: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\n\n\x1b$B$\"\x1b(B\n..dot\n"});
  EXPECT_EQ(Show(0), "Subject: \x82\xa0\r\n\r\n\x82\xa0\r\n.dot\r\n");
}

// Each refusal shrinks the buffer by 5120 bytes, and the third attempt fits under 50000. When
// every offer is refused the result is kNoMemoryText; the shown message is reset first because
// message 0 was just drawn.
TEST_F(BodyDisplayTest, RefusedTextIsAssembledSmaller) {
  std::string body;
  while (body.size() < 70000) body += std::string(68, 'x') + "\n";
  OpenFolder({"From: a@x\n\n" + body});
  BodyDisplay display(*folder_, filter_);
  std::vector<size_t> offered;
  const auto text = display.DisplayMail(0, [&](const std::string& t) {
    offered.push_back(t.size());
    return t.size() < 50000;
  });
  ASSERT_TRUE(text.has_value());
  EXPECT_LT(text->size(), 50000u);
  EXPECT_EQ(offered.size(), 3u);  // 60512, 55392, 50272 bytes of buffer
  folder_->set_shown_message(-2);
  EXPECT_EQ(display.DisplayMail(0, [](const std::string&) { return false; }).value_or(""),
            kNoMemoryText);
}

// Decoders for body charsets and transfer encodings plug in here: each text part is
// announced with its header values, then its stored lines follow.
TEST_F(BodyDisplayTest, TextDecoderSeesEachTextPartAndItsLines) {
  // Logs each announced part and each line, and returns "*" for every line so decoded lines are
  // recognisable in the output.
  class Recorder : public TextDecoder {
   public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void BeginPart(const PartInfo& part) override {
      log_.push_back("part " + part.content_type + " / " + part.transfer_encoding);
    }
    std::string DecodeLine(std::string_view line) override {
      log_.emplace_back(line);
      return "*";
    }

   private:
    std::vector<std::string>& log_;
  };
  OpenFolder({kMultipart, "Content-Type: text/plain\nContent-Transfer-Encoding: 7bit\n\nbody\n"});
  std::vector<std::string> log;
  BodyDisplay display(*folder_, filter_);
  display.set_text_decoder(std::make_unique<Recorder>(log));
  const std::string text = display.DisplayMail(0).value_or("");
  // The multipart container is announced with an empty transfer encoding, and its blank line and
  // preamble are decoded. The base64 part is never announced and its lines never passed.
  EXPECT_EQ(log, (std::vector<std::string>{"part multipart/mixed; boundary=\"XYZ\" / ", "\r\n",
                                           "preamble\r\n", "part text/plain / ", "hello\r\n"}));
  // The replacement has no line end, so the delimiter follows "*" directly.
  EXPECT_NE(text.find("\r\n*--XYZ\r\n"), std::string::npos);  // "hello" came back decoded
  log.clear();
  // Hiding header fields does not keep body lines from the decoder.
  filter_.set_hide_all(true);
  display.DisplayMail(1);
  EXPECT_EQ(log, (std::vector<std::string>{"part text/plain / 7bit", "body\r\n"}));
}

// Lines count from zero, and only a "From:" field counts; the envelope form without a colon gives
// -1.
TEST(BodyDisplayLinesTest, FirstFromLine) {
  EXPECT_EQ(BodyDisplay::FirstFromLine("Received: x\r\nDate: y\r\nFrom: z\r\n"), 2);
  EXPECT_EQ(BodyDisplay::FirstFromLine("From z\r\n"), -1);
}

}  // namespace
}  // namespace message
