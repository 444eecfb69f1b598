// Reply and forward made from stored mail: subjects, addresses, quoting and the refusals.
#include "core/compose/prepared_mail.h"

#include <gtest/gtest.h>

#include "compose_fixture.h"
#include "core/compose/compose_texts.h"
#include "core/compose/message_templates.h"
#include "core/store/index_entry.h"
#include "core/store/store_texts.h"

namespace compose {
namespace {

using compose_test::ComposeTest;
using compose_test::kNow;

// The first string is the ISO-2022-JP form that stored mail carries. The second is the Shift-JIS
// form that the quoted reply text is expected to hold.
const char kHelloJis[] = "\x1b$B$3$s$K$A$O\x1b(B";                     // こんにちは
const char kHelloSjis[] = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";  // in Shift-JIS

// To is folded onto a second line. Cc holds a quoted name containing a comma, and Reply-To repeats
// an address that is also in Cc. The stuffed "..dot line" shows as ".dot line" when quoted or
// forwarded.
const std::string kTextMail = std::string(
                                  "From: Hanako <hanako@example.jp>\n"
                                  "To: Taro <taro@example.jp>, jiro@example.jp,\n"
                                  " Replies <R@Example.jp>\n"
                                  "Cc: r@example.jp, \"Saburo, S.\" <saburo@example.jp>\n"
                                  "Reply-To: r@example.jp\n"
                                  "Subject: Lunch\n"
                                  "Message-ID: <1@example.jp>\n"
                                  "\n"
                                  "Hello\n"
                                  "..dot line\n") +
                              kHelloJis + "\n";

// The mail has two text/plain parts and a binary part. Its subject already starts with "Re: ", so
// the reply subject stays the same.
const std::string kMultipartMail = std::string(
                                       "From: a@example.jp\n"
                                       "Subject: Re: files\n"
                                       "MIME-Version: 1.0\n"
                                       "Content-Type: multipart/mixed; boundary=\"XYZ\"\n"
                                       "\n"
                                       "This is a multi-part message in MIME format.\n"
                                       "--XYZ\n"
                                       "Content-Type: text/plain; charset=ISO-2022-JP\n"
                                       "\n"
                                       "first text\n") +
                                   kHelloJis +
                                   "\n"
                                   "--XYZ\n"
                                   "Content-Type: text/plain\n"
                                   "\n"
                                   "second text\n"
                                   "--XYZ\n"
                                   "Content-Type: application/octet-stream; name=\"a.bin\"\n"
                                   "Content-Transfer-Encoding: base64\n"
                                   "\n"
                                   "AAAA\n"
                                   "--XYZ--\n";

// There is no plain text part, so a reply quotes the HTML part's text with its tags removed.
const std::string kHtmlOnlyMail =
    "From: a@example.jp\n"
    "Subject: page\n"
    "Content-Type: multipart/mixed; boundary=\"B\"\n"
    "\n"
    "--B\n"
    "Content-Type: text/html\n"
    "\n"
    "<p>html</p>\n"
    "--B--\n";

// The mail is a single Base64 application/octet-stream body; both reply and forward refuse it.
const std::string kBinaryMailText =
    "From: a@example.jp\n"
    "Subject: data.bin\n"
    "Content-Type: application/octet-stream; name=\"data.bin\"\n"
    "Content-Transfer-Encoding: base64\n"
    "\n"
    "AAAA\n";

class PreparedMailTest : public ComposeTest {
 protected:
  // The fixture's SetUp runs first to build the home directory and settings. The reply template is
  // then switched off, so most tests see only the quoted text.
  void SetUp() override {
    ComposeTest::SetUp();
    templates_.SetNotUseReplayMsg(1);
  }

  MessageTemplates templates_;
};

// ReplySubject adds "Re: " unless the subject already starts with "Re:" in exactly that case, with
// or without a space. ForwardSubject adds "FW: " unless it starts with "FW: ". An empty subject
// still gets its prefix.
TEST_F(PreparedMailTest, Subjects) {
  const struct {
    const char* source;
    const char* reply;
    const char* forward;
  } cases[] = {
      {"Lunch", "Re: Lunch", "FW: Lunch"},
      {"Re: Lunch", "Re: Lunch", "FW: Re: Lunch"},
      {"Re:Lunch", "Re:Lunch", "FW: Re:Lunch"},
      {"RE: Lunch", "Re: RE: Lunch", "FW: RE: Lunch"},
      {"FW: Lunch", "Re: FW: Lunch", "FW: Lunch"},
      {"Fw: Lunch", "Re: Fw: Lunch", "FW: Fw: Lunch"},
      {"", "Re: ", "FW: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplySubject(c.source), c.reply) << c.source;
    EXPECT_EQ(ForwardSubject(c.source), c.forward) << c.source;
  }
}

TEST_F(PreparedMailTest, ReplyQuotesTheBodyAsShownAndAddressesTheReplyAddress) {
  store::MailFolder& folder = OpenFolder({kTextMail});
  const PrepareResult reply = PrepareReply(folder, 0, false, templates_, settings_, kNow);
  ASSERT_TRUE(reply.ok());
  // The reply goes to the Reply-To address rather than From, and without reply-to-all it has no
  // Cc.
  EXPECT_EQ(reply.mail.to, "r@example.jp");
  EXPECT_EQ(reply.mail.cc, "");
  EXPECT_EQ(reply.mail.subject, "Re: Lunch");
  EXPECT_EQ(reply.mail.text, std::string("> Hello\n> .dot line\n> ") + kHelloSjis + "\n");

  // With the template, and a prefix of the sender's name and the user's quote mark.
  templates_.SetNotUseReplayMsg(0);
  templates_.SetReplayMsg("$S:\r\n");
  templates_.SetUseUserName(1);
  templates_.SetChar("|");
  // "$S:\r\n" expands to "\nLunch:\n\n\n": a newline before the text and two after. With the user
  // name on, the prefix is the From text cut before its "@", followed by "|" and a space.
  EXPECT_EQ(PrepareReply(folder, 0, false, templates_, settings_, kNow).mail.text,
            std::string("\nLunch:\n\n\nHanako <hanako| Hello\nHanako <hanako| .dot line\n"
                        "Hanako <hanako| ") +
                kHelloSjis + "\n");
  // Nothing is marked by preparing.
  EXPECT_EQ(folder.GetMarkBits(0) & store::kRepliedMark, 0u);
  // MarkReplied sets the replied mark as a separate step from preparing.
  ASSERT_TRUE(MarkReplied(folder, 0));
  EXPECT_NE(folder.GetMarkBits(0) & store::kRepliedMark, 0u);
}

TEST_F(PreparedMailTest, ReplyToAllCopiesEveryOtherAddressButTheReplyAddress) {
  store::MailFolder& folder = OpenFolder({
      kTextMail,
      "From: a@example.jp\nTo: a@example.jp\nSubject: x\n\nbody\n",
      "From: a@example.jp\nTo: b@example.jp\ncc: c@example.jp\nSubject: x\n\nbody\n",
      "From: a@example.jp\nCC: c@example.jp, a@example.jp\nSubject: x\n\nbody\n",
  });
  const char* expected[] = {
      // R@Example.jp is the reply address in other letters; the comma inside the quoted
      // name does not split the list.
      "taro@example.jp,jiro@example.jp,saburo@example.jp",
      "",
      "b@example.jp,c@example.jp",
      "c@example.jp",
  };
  for (int i = 0; i < 4; ++i) {
    const PrepareResult reply = PrepareReply(folder, i, true, templates_, settings_, kNow);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.mail.cc, expected[i]) << i;
  }
}

TEST_F(PreparedMailTest, MultipartReplyQuotesOnlyTheFirstPlainTextPart) {
  store::MailFolder& folder = OpenFolder({kMultipartMail, kHtmlOnlyMail});
  // The fixed "> " whatever the quote prefix.
  templates_.SetUseUserName(1);
  templates_.SetChar("|");
  const PrepareResult reply = PrepareReply(folder, 0, false, templates_, settings_, kNow);
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.mail.text, std::string("> first text\n> ") + kHelloSjis + "\n");
  EXPECT_EQ(reply.mail.subject, "Re: files");
  EXPECT_EQ(reply.mail.to, "a@example.jp");

  // Without a plain text part, the text the HTML part shows.
  const PrepareResult html = PrepareReply(folder, 1, false, templates_, settings_, kNow);
  ASSERT_TRUE(html.ok());
  EXPECT_EQ(html.mail.text, "> html\n");
}

// Mail whose stored lines are not its text is quoted and forwarded as the body pane shows
// it, decoded.
TEST_F(PreparedMailTest, EncodedTextIsQuotedAndForwardedDecoded) {
  store::MailFolder& folder = OpenFolder({
      // こんにちは in UTF-8, quoted-printable, with an HTML alternative.
      "From: a@example.jp\n"
      "Subject: qp\n"
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/alternative; boundary=\"ALT\"\n"
      "\n"
      "--ALT\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: quoted-printable\n"
      "\n"
      "=E3=81=93=E3=82=93=E3=81=AB=E3=81=A1=E3=81=AF\n"
      "second=\n"
      " line\n"
      "--ALT\n"
      "Content-Type: text/html; charset=UTF-8\n"
      "\n"
      "<p>html</p>\n"
      "--ALT--\n",
      // The same in Base64 with a file attached after it.
      "From: a@example.jp\n"
      "Subject: b64\n"
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=\"MIX\"\n"
      "\n"
      "--MIX\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "44GT44KT44Gr44Gh44GvCg==\n"
      "--MIX\n"
      "Content-Type: image/png; name=\"a.png\"\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "iVBORw0KGgo=\n"
      "--MIX--\n",
  });
  const std::string hello(kHelloSjis);
  EXPECT_EQ(PrepareReply(folder, 0, false, templates_, settings_, kNow).mail.text,
            "> " + hello + "\n> second line\n");
  EXPECT_EQ(PrepareReply(folder, 1, false, templates_, settings_, kNow).mail.text,
            "> " + hello + "\n");
  const PrepareResult forward = PrepareForward(folder, 0, templates_, settings_, kNow);
  ASSERT_TRUE(forward.ok());
  EXPECT_EQ(forward.mail.text, "\n\n--- Forwarded Message ----------\n\n" + hello +
                                   "\nsecond line\n\n--- End of Forwarded Message ----------\n");
}

// A forward has no To or Cc. Its text is two newlines, the start marker, a blank line, the body,
// an empty line and the end marker. With the forward template on, "From $F" is expanded and placed
// before the markers.
TEST_F(PreparedMailTest, ForwardCarriesTheBodyBetweenMarkers) {
  store::MailFolder& folder = OpenFolder({kTextMail});
  const std::string body = std::string("Hello\n.dot line\n") + kHelloSjis + "\n";
  const PrepareResult forward = PrepareForward(folder, 0, templates_, settings_, kNow);
  ASSERT_TRUE(forward.ok());
  EXPECT_EQ(forward.mail.to, "");
  EXPECT_EQ(forward.mail.cc, "");
  EXPECT_EQ(forward.mail.subject, "FW: Lunch");
  EXPECT_EQ(forward.mail.text, "\n\n--- Forwarded Message ----------\n\n" + body +
                                   "\n--- End of Forwarded Message ----------\n");

  templates_.SetNotUseForwardMsg(0);
  templates_.SetForwardMsg("From $F");
  EXPECT_EQ(PrepareForward(folder, 0, templates_, settings_, kNow).mail.text,
            "\nFrom Hanako <hanako@example.jp>\n\n\n--- Forwarded Message ----------\n\n" + body +
                "\n--- End of Forwarded Message ----------\n");
}

TEST_F(PreparedMailTest, Refusals) {
  // A separate MailFolder holds the outbox open, since the next OpenFolder call hands the
  // fixture's folder over to the test folder.
  OpenFolder({kTextMail}, std::string(store::kOutboxName));
  store::MailFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(std::string(store::kOutboxName)));
  store::MailFolder& folder = OpenFolder({kTextMail, kBinaryMailText, kMultipartMail});
  const struct {
    store::MailFolder* folder;
    int index;
    int reply;
    int forward;
  } cases[] = {
      {&outbox, 0, kReplyFromOutbox, kForwardFromOutbox},
      {&folder, 1, kBinaryMail, kBinaryMail},
      {&folder, 2, kPrepared, kBinaryMail},  // a multipart mail is replied to, not forwarded
      {&folder, 3, kNoMail, kNoMail},
      {&folder, -1, kNoMail, kNoMail},
  };
  // Mail in the outbox is refused even when it is text, and binary mail is refused both ways. A
  // multipart mail can be replied to but not forwarded. Index 3 is past the end and -1 is before
  // it, so both give kNoMail.
  for (const auto& c : cases) {
    EXPECT_EQ(PrepareReply(*c.folder, c.index, false, templates_, settings_, kNow).refusal, c.reply)
        << c.index;
    EXPECT_EQ(PrepareForward(*c.folder, c.index, templates_, settings_, kNow).refusal, c.forward)
        << c.index;
  }
  EXPECT_EQ(RefusalText(kReplyFromOutbox), kNoReplyFromOutbox.text);
  EXPECT_EQ(RefusalText(kForwardFromOutbox), kNoForwardFromOutbox.text);
  EXPECT_EQ(RefusalText(kBinaryMail), kBinaryMailMessage.text);
  // kNoMail is the one refusal with no text.
  EXPECT_EQ(RefusalText(kNoMail), "");
}

// Every line gets the prefix and a CR LF end, including LF-only input and a last line with no end.
// Empty text gives nothing, and a double-byte character followed by a backslash passes through
// unchanged.
TEST_F(PreparedMailTest, QuoteLines) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a\r\nb", "> a\r\n> b\r\n"},       {"a\n", "> a\r\n"},
      {"\r\n\r\n", "> \r\n> \r\n"},       {"", ""},
      {"\x83\x40\\", "> \x83\x40\\\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteLines(c.text, "> "), c.expected) << c.text;
}

}  // namespace
}  // namespace compose
