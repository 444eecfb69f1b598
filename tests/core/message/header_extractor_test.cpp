#include "core/message/header_extractor.h"

#include <gtest/gtest.h>

#include "message_fixture.h"

namespace message {
namespace {

using message_test::FolderTest;

using HeaderExtractorTest = FolderTest;

TEST_F(HeaderExtractorTest, FieldsOfAMessage) {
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
  EXPECT_EQ(headers.GetReplyAddress(0), "ret@x");
  EXPECT_EQ(headers.GetTo(0, "me@x"),
            "o@x");  // no "<": the comment and blanks go, the list is split
  EXPECT_EQ(headers.GetCc(0, "me@x"), "a@x,Me@x,b@x");
  EXPECT_EQ(headers.GetCc(0, ""), "a@x,Me@x,me@x,b@x");
  EXPECT_EQ(headers.GetMessageId(0), "<id@x>");

  EXPECT_EQ(headers.GetFrom(1), "env@x");  // no From: field: the envelope line
  EXPECT_EQ(headers.GetReplyAddress(1), "r@x");
  EXPECT_EQ(headers.GetSubject(2), "no end line before the next message");
  EXPECT_EQ(headers.GetTo(2, ""), "");       // nothing taken from message 3
  EXPECT_EQ(headers.GetTo(3, "zz"), "a@x");  // bracketed entries: only the first address
  EXPECT_EQ(headers.GetMessageId(3), "<m@x>");
  EXPECT_EQ(headers.GetFrom(4), "");
}

}  // namespace
}  // namespace message
