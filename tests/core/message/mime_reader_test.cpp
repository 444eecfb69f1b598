/*
 * Checks how MimeReader classifies a message by its Content-Type and Content-Transfer-Encoding
 * fields, which boundary it reports, and which lines it hands to a LineSink when it writes
 * attachment data, part data, a quoted text part or a message with parts left out. Every test
 * opens a folder through FolderTest and builds a new reader on it. kParts is a three-part mail
 * that several tests share. Collect resets lines_ so that each check sees only the latest write.
 */
#include "core/message/mime_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_fixture.h"

namespace message {
namespace {

using message_test::FolderTest;

// Part one is text whose "..dot" line is dot-stuffed as stored. Part two is a Base64 octet-stream
// with an encoded-word name. Part three is x-uuencode, and the quote on its name is never closed.
const std::string kParts =
    "From: a@x\nContent-Type: multipart/mixed; boundary=\"XYZ\"\n\n"
    "--XYZ\nContent-Type: text/plain; charset=iso-2022-jp\n\nhello\n..dot\n"
    "--XYZ\nContent-Type: application/octet-stream; name=\"=?ISO-2022-JP?B?GyRCJCIbKEI=?=.bin\"\n"
    "Content-Transfer-Encoding: base64\n\nQUJD\n\n"
    "--XYZ\nContent-Type: application/x-uuencode; name=\"b.txt\n\nbegin 644 b\nend\n"
    "--XYZ--\n";

class MimeReaderTest : public FolderTest {
 protected:
  // The returned sink records every line and always returns true.
  store::LineSink Collect() {
    lines_.clear();
    return [this](std::string_view line) {
      lines_.emplace_back(line);
      return true;
    };
  }
  std::vector<std::string> lines_;
};

TEST_F(MimeReaderTest, MailKindAndBoundary) {
  struct Case {
    std::string header;
    MailKind kind;
    std::string boundary;
  };
  const std::string octet = "Content-Type: application/octet-stream\n";
  // The table shows the following. Only a Base64 encoding makes an octet-stream a Base64 file.
  // Uuencode is recognised by its encoding or by its type value, in any case. The field name must
  // match case exactly. A folded multipart field with BOUNDARY="a b" wins over an earlier
  // octet-stream and keeps the inner space. An unquoted, unclosed or empty boundary gives "".
  const Case cases[] = {
      {"Content-Type: text/plain\n", MailKind::kText, ""},
      {octet + "Content-Transfer-Encoding: Base64\n", MailKind::kBase64File, ""},
      {octet, MailKind::kText, ""},
      {octet + "Content-Transfer-Encoding: 7bit\n", MailKind::kText, ""},
      {octet + "Content-Transfer-Encoding: x-uuencode\n", MailKind::kUuencodedFile, ""},
      {"Content-Type: Application/X-Uuencode\n", MailKind::kUuencodedFile, ""},
      {"content-type: application/x-uuencode\n", MailKind::kText,
       ""},  // the field name is case-sensitive
      {octet + "Content-Transfer-Encoding: base64\nContent-Type: Multipart/Mixed;\n\tBOUNDARY=\"a "
               "b\"\n",
       MailKind::kMultipart, "a b"},
      {"Content-Type: multipart/mixed; boundary=abc\n", MailKind::kMultipart, ""},
      {"Content-Type: multipart/mixed; boundary=\"abc\n", MailKind::kMultipart, ""},
      {"Content-Type: multipart/mixed; boundary=\n", MailKind::kMultipart, ""},
      {"Content-Type: multipart/mixed\n", MailKind::kMultipart, ""},
  };
  for (const Case& c : cases) {
    // OpenFolder replaces folder_, so the reader is built anew on each pass.
    OpenFolder({c.header + "\nbody\n"});
    MimeReader reader(*folder_);
    EXPECT_EQ(reader.GetMailKind(0), c.kind) << c.header;
    EXPECT_EQ(reader.GetBoundary(0), c.boundary) << c.header;
  }
}

TEST_F(MimeReaderTest, AttachmentData) {
  // Message 0 comes first so that kParts is message 1 and its parts sit away from the start of the
  // file.
  OpenFolder({"From: z\n\nbefore\n", kParts});
  MimeReader reader(*folder_);
  std::string name;
  EXPECT_EQ(reader.FindFirstAttachment(1, name), AttachmentType::kBase64);
  EXPECT_EQ(name, "\x82\xa0.bin");
  ASSERT_TRUE(reader.WriteFirstAttachmentData(1, Collect()));
  // The Base64 body runs up to the next boundary line, so the blank line after the data is
  // included.
  EXPECT_EQ(lines_, (std::vector<std::string>{"QUJD\n", "\n"}));

  // pos is the disk offset just after the third part's header and blank line, which is where its
  // body begins. OffsetAfter counts the CR bytes, as the file does.
  const int64_t pos = OffsetAfter("b.txt\n\n");
  ASSERT_TRUE(reader.WritePartData(1, pos, Collect()));
  EXPECT_EQ(lines_, (std::vector<std::string>{"begin 644 b\n", "end\n"}));
  // Offsets are checked against the message: one inside message 0 is refused for message 1, and
  // pos, which lies inside message 1, is refused for message 0.
  EXPECT_FALSE(
      reader.WritePartData(1, OffsetAfter("before\n"), Collect()));  // message 0's end line
  EXPECT_FALSE(reader.WritePartData(0, pos, Collect()));

  ASSERT_TRUE(reader.WriteTextPartQuoted(1, Collect()));
  // The stuffing dot is removed and "> " is put before each line. Message 0 has no text part, so
  // quoting it fails.
  EXPECT_EQ(lines_, (std::vector<std::string>{"> hello\n", "> .dot\n"}));
  EXPECT_FALSE(reader.WriteTextPartQuoted(0, Collect()));
}

TEST_F(MimeReaderTest, WriteWithoutPartsDropsTheListedParts) {
  OpenFolder({kParts});
  MimeReader reader(*folder_);
  // second is the offset just after the second part's opening boundary line, where its header
  // begins.
  const int64_t second = OffsetAfter("..dot\n--XYZ\n");
  ASSERT_TRUE(reader.WriteWithoutParts(0, {second, 0}, Collect()));
  std::string written;
  for (const std::string& line : lines_) written += line;
  // The expected output is the stored mail with its end line, less the span from the second part's
  // boundary line to the third's.
  std::string expected = kParts + ".\n";
  const size_t cut = expected.find("--XYZ\nContent-Type: application/octet-stream");
  expected.erase(cut, expected.find("--XYZ\nContent-Type: application/x-uuencode") - cut);
  EXPECT_EQ(written, expected);  // stored form kept: "..dot" stays stuffed
}

TEST_F(MimeReaderTest, UnquotedBoundaryMakesEveryDashLineAPartStart) {
  std::string mail = kParts;
  // This drops the quotes around the boundary. By the table above, that leaves GetBoundary empty,
  // yet the Base64 part is still found and its data still ends before the next "--" line.
  mail.replace(mail.find("\"XYZ\""), 5, "XYZ");
  OpenFolder({mail});
  MimeReader reader(*folder_);
  std::string name;
  EXPECT_EQ(reader.FindFirstAttachment(0, name), AttachmentType::kBase64);
  ASSERT_TRUE(reader.WriteFirstAttachmentData(0, Collect()));
  EXPECT_EQ(lines_, (std::vector<std::string>{"QUJD\n", "\n"}));
}

TEST_F(MimeReaderTest, AttachmentNames) {
  OpenFolder({
      "Content-Type: application/octet-stream; name=\"a.bin\"\nContent-Transfer-Encoding: "
      "base64\n\nQUJD\n",
      "Content-Type: application/octet-stream; name=\"unclosed.bin\n\nQUJD\n",
      "Content-Type: application/octet-stream; name=plain.bin\n\nQUJD\n",
      "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: "
      "application/octet-stream\n\nx\n--b--\n",
  });
  MimeReader reader(*folder_);
  // A quoted name is read, an unclosed one runs to the end of the line, and an unquoted one gives
  // "".
  EXPECT_EQ(reader.GetAttachmentName(0), "a.bin");
  EXPECT_EQ(reader.GetAttachmentName(1), "unclosed.bin");
  EXPECT_EQ(reader.GetAttachmentName(2), "");
  std::string name = "old";
  // A binary part without a Base64 or uuencode transfer encoding is no attachment.
  EXPECT_EQ(reader.FindFirstAttachment(3, name), AttachmentType::kNone);
  // name is cleared even when nothing is found, replacing "old".
  EXPECT_EQ(name, "");
  EXPECT_FALSE(reader.WriteFirstAttachmentData(3, Collect()));
}

}  // namespace
}  // namespace message
