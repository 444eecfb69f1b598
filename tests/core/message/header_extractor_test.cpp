/*
 * Checks HeaderExtractor's per-message field getters against a fixture folder, and that MailList's
 * sort records read the same lenient header values. Messages are addressed by number, and a number
 * past the last message yields an empty field.
 */
#include "core/message/header_extractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message/mail_list.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "message_fixture.h"

namespace message {
namespace {

using message_test::FolderTest;

using HeaderExtractorTest = FolderTest;

TEST_F(HeaderExtractorTest, FieldsOfAMessage) {
  // Message 0 repeats From, Subject and Date and has a Subject line in its body. The last From is
  // used, along with the first Subject and Date, and body lines are not read.
  OpenFolder({
      "From env@x Fri Dec 13\nReturn-Path: <ret@x>\nFrom: Taro <taro@x>\n"
      "From: =?ISO-2022-JP?B?GyRCJCIbKEI=?= <last@x>\nSubject: first\nSubject: second\n"
      "To: me@x, o@x (Other)\nCC: a@x, Me@x, me@x, b@x\nMessage-ID: <id@x>\n"
      "Date: Fri, 13 Dec 1996 09:05:07 +0900\nDate: later\n\nbody\nSubject: in the body\n",
      "From env@x\nReply-To: Reply <r@x>\nReturn-Path: <ret@x>\n\nbody\n",
      "Subject: no end line before the next message\n",
      "To: A <a@x>, B <b@x>\nmessage-id: <m@x>\n\n",
  });
  HeaderExtractor headers(*folder_);
  EXPECT_EQ(headers.GetFrom(0), "\x82\xa0 <last@x>");  // the last From:, decoded
  EXPECT_EQ(headers.GetFromAddress(0), "last@x");
  EXPECT_EQ(headers.GetSubject(0), "first");
  EXPECT_EQ(headers.GetDate(0), "Fri, 13 Dec 1996 09:05:07 +0900");
  // With no Reply-To, the Return-Path address is used; message 1 shows Reply-To winning when both
  // are present.
  EXPECT_EQ(headers.GetReplyAddress(0), "ret@x");
  EXPECT_EQ(headers.GetTo(0, "me@x"),
            "o@x");  // no "<": the comment and blanks go, the list is split
  // The excluded address is compared case-sensitively: "Me@x" stays and "me@x" goes. The rest are
  // joined with commas and no blanks.
  EXPECT_EQ(headers.GetCc(0, "me@x"), "a@x,Me@x,b@x");
  EXPECT_EQ(headers.GetCc(0, ""), "a@x,Me@x,me@x,b@x");
  EXPECT_EQ(headers.GetMessageId(0), "<id@x>");

  EXPECT_EQ(headers.GetFrom(1), "env@x");  // no From: field: the envelope line
  EXPECT_EQ(headers.GetReplyAddress(1), "r@x");
  EXPECT_EQ(headers.GetSubject(2), "no end line before the next message");
  // Message 2 has no blank line ending its header, yet the To field of message 3 is not taken for
  // it.
  EXPECT_EQ(headers.GetTo(2, ""), "");       // nothing taken from message 3
  EXPECT_EQ(headers.GetTo(3, "zz"), "a@x");  // bracketed entries: only the first address
  EXPECT_EQ(headers.GetMessageId(3), "<m@x>");
  EXPECT_EQ(headers.GetFrom(4), "");
}

// Header values as today's senders write them, read as a lenient reader does, for both
// the list line and the header commands; compared in UTF-8.
TEST_F(HeaderExtractorTest, ValuesAreReadLeniently) {
  struct Case {
    const char* name;
    std::string subject_field;  // as stored, "\n" line ends
    std::string subject;        // as read, UTF-8
  };
  const std::vector<Case> cases = {
      {"no blank after the colon", "Subject:text\n", "text"},
      {"encoded word right after the colon", "Subject:=?UTF-8?B?5Lya6K2w?=\n", "会議"},
      {"surplus padding", "Subject: =?UTF-8?B?44OG=====?=\n", "テ"},
      {"JIS character split over two words",
       "Subject: =?ISO-2022-JP?B?GyRCMnE=?= =?ISO-2022-JP?B?NUQbKEI=?=\n", "会議"},
      {"raw UTF-8", "Subject: 見積書の件\n", "見積書の件"},
      {"raw EUC-JP", "Subject: \xB8\xAB\xC0\xD1\xBD\xF1\xA4\xCE\xB7\xEF\n", "見積書の件"},
      {"raw Shift-JIS stays", "Subject: \x8C\xA9\x90\xCF\x8F\x91\n", "見積書"},
      {"carrier emoji row becomes the geta mark", "Subject: =?ISO-2022-JP?B?GyRCQmpMPnZeGyhC?=\n",
       "題名〓"},
      {"folded Western text keeps its blank", "Subject: This is a\n folded subject\n",
       "This is a folded subject"},
      {"folded encoded words are joined", "Subject: =?UTF-8?B?5Lya?=\n =?UTF-8?B?6K2w?=\n", "会議"},
  };
  // Each subject is wrapped in a whole message with a From line, a blank line and a body, so
  // message i holds case i.
  std::vector<std::string> mails;
  for (const Case& c : cases) mails.push_back("From: a@x\n" + c.subject_field + "\nbody\n");
  OpenFolder(mails);
  HeaderExtractor headers(*folder_);
  MailList list(*folder_);
  list.BuildSortTable();
  ASSERT_TRUE(list.HasTable());
  for (size_t i = 0; i < cases.size(); ++i) {
    const int m = static_cast<int>(i);
    SCOPED_TRACE(cases[i].name);
    // Both readers return CP932 text, so the results are converted to UTF-8 before comparing.
    EXPECT_EQ(ruvivaz::Cp932ToUtf8(headers.GetSubject(m)), cases[i].subject) << cases[i].name;
    EXPECT_EQ(ruvivaz::Cp932ToUtf8(std::string(list.Record(i).Subject())), cases[i].subject)
        << cases[i].name;
  }
}

TEST_F(HeaderExtractorTest, AReceivedDateFoldedAfterItsSemicolonKeepsItsFirstLetter) {
  // A second message is needed because with only one message BuildSortTable makes no table, as
  // MailListTest shows.
  OpenFolder({"Received: from a by b;\n\tFri, 13 Dec 1996 09:05:07 +0900\nFrom: a@x\n\nbody\n",
              "From: b@x\n\nbody\n"});
  MailList list(*folder_);
  list.BuildSortTable();
  ASSERT_TRUE(list.HasTable());
  // The date on the continuation line keeps its first letter, so the key comes out as for an
  // unfolded line.
  EXPECT_EQ(list.Record(0).DateKey(), "96/12/13 09:05");
}

}  // namespace
}  // namespace message
