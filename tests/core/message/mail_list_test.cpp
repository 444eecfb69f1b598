/*
 * Checks MailList, which builds one SortRecord per message (date key and seconds, sender and
 * subject cut to fixed byte lengths) and keeps a row order over them. BuildSortTable makes a table
 * only when the folder holds more than one message. SortTable reorders rows, RowToMessage and
 * MessageToRow map between rows and messages, and GetListLine formats a row. The table follows
 * deletions until one message is left.
 */
#include "core/message/mail_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/index_entry.h"
#include "message_fixture.h"

namespace message {
namespace {

using message_test::FolderTest;

// Builds a message with From, Subject and Date fields, optional extra header lines, a blank line
// and a one-line body.
std::string Mail(const std::string& from, const std::string& subject, const std::string& date,
                 const std::string& extra = "") {
  return "From: " + from + "\nSubject: " + subject + "\nDate: " + date + "\n" + extra + "\nbody\n";
}

class MailListTest : public FolderTest {
 protected:
  // Lists the message number shown in each row, in row order.
  std::vector<int> Order(MailList& list) {
    std::vector<int> order;
    for (int row = 0; row < folder_->GetCount(); ++row) order.push_back(list.RowToMessage(row));
    return order;
  }
};

// The first Received field that has a ";" supplies the date, ahead of a later Received field and
// of the Date field.
TEST_F(MailListTest, RecordHoldsDateSenderAndSubject) {
  OpenFolder({
      "Received: from a by b; Fri, 13 Dec 1996 09:05:07 +0900\n"
      "Received: from c by d; Sat, 14 Dec 1996 10:00:00 +0900\n"
      "Date: Thu, 12 Dec 1996 08:00:00 +0900\nFrom: Taro <taro@example.jp>\nSubject: "
      "hello\n\nbody\n",
      Mail("b@x", "plain", "Fri, 13 dec 1996 09:05:07 +0900"),
      Mail("c@x", "no date", "", "Received: from nowhere\n"),
  });
  MailList list(*folder_);
  list.BuildSortTable();
  ASSERT_TRUE(list.HasTable());
  ASSERT_EQ(list.TableSize(), 3u);
  const SortRecord& first = list.Record(0);
  EXPECT_EQ(first.MessageNumber(), 0u);
  EXPECT_EQ(first.DateKey(), "96/12/13 09:05");  // the first Received field, not Date
  EXPECT_EQ(first.Seconds(), "07");
  EXPECT_EQ(first.Sender(), "Taro <taro@example.jp>");
  EXPECT_EQ(first.Subject(), "hello");
  EXPECT_EQ(list.Record(1).DateKey(), "96/13/13 09:05");  // "dec" is no month name
  EXPECT_EQ(list.Record(2).DateKey(), "--/--/-- --:--");  // Received without ";" is ignored
}

TEST_F(MailListTest, ListLineColumnsAndSenderCut) {
  const std::string nineteen(19, 'a');
  OpenFolder({
      Mail(std::string(25, 's'), "first", "Fri, 13 Dec 1996 09:05:07"),
      Mail(nineteen + "\x82\xa0" + "b", "second", "Fri, 13 Dec 1996 09:05:07"),
  });
  MailList list(*folder_);
  list.BuildSortTable();
  ASSERT_TRUE(folder_->SetMark(0, store::kMarkKindRead));
  ASSERT_TRUE(folder_->SetMark(1, store::kMarkKindReplied));
  // A line holds two mark columns (read, then replied), a blank, the 14-character date key, the
  // sender in a 20-byte bracketed column, then the subject. The 25-byte sender is cut to 20.
  EXPECT_EQ(list.GetListLine(0), "R  96/12/13 09:05[" + std::string(20, 's') + "] first");
  // The double-byte character at bytes 20-21 is left out; the column stays 20 wide.
  EXPECT_EQ(list.GetListLine(1), " S 96/12/13 09:05[" + nineteen + " ] second");
  // A row past the last message gives an empty line.
  EXPECT_EQ(list.GetListLine(2), "");
}

TEST_F(MailListTest, OneMessageHasNoTableButTheSameLine) {
  const std::string mail = Mail("x@y", "only", "Fri, 13 Dec 1996 09:05:07",
                                "Content-Type: multipart/mixed; boundary=\"b\"\n");
  // The sender is padded to 20 bytes with blanks, and a multipart message gets " [M]" before its
  // subject.
  const std::string expected = "   96/12/13 09:05[x@y" + std::string(17, ' ') + "] [M] only";
  OpenFolder({mail});
  {
    MailList list(*folder_);
    list.BuildSortTable();
    // With one message no table is built and SortTable fails, yet rows still map to messages one
    // to one.
    EXPECT_FALSE(list.HasTable());
    EXPECT_FALSE(list.SortTable(SortType::kDateAscending));
    EXPECT_EQ(list.RowToMessage(0), 0);
    EXPECT_EQ(list.MessageToRow(0), 0);
    EXPECT_EQ(list.GetListLine(0), expected);
  }
  OpenFolder({mail, mail});
  MailList two(*folder_);
  two.BuildSortTable();
  ASSERT_TRUE(two.HasTable());
  EXPECT_EQ(two.GetListLine(1), expected);
}

TEST_F(MailListTest, SixOrders) {
  OpenFolder({
      Mail("bob", "word", "Fri, 13 Dec 1996 09:05:07"),        // 0
      Mail("alice", "Re: word", "Fri, 13 Dec 1996 09:05:01"),  // 1
      Mail("carol", "FW: word", "Thu, 12 Dec 1996 23:00:00"),  // 2
      Mail("alice", "another", "Sat, 14 Dec 1996 00:00:00"),   // 3
      Mail("bob", "[B] word", "Sat, 14 Dec 1996 00:00:00",
           "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"),  // 4
  });
  MailList list(*folder_);
  list.BuildSortTable();
  struct Case {
    SortType type;
    std::vector<int> order;
  };
  // Mails 3 and 4 share a time and keep load order in both date orders. Sender orders break ties
  // by ascending date even when descending, so bob's 0 (13th) always precedes 4 (14th).
  const Case cases[] = {
      {SortType::kDateAscending, {2, 1, 0, 3, 4}},
      {SortType::kDateDescending, {3, 4, 0, 1, 2}},
      {SortType::kSenderAscending, {1, 3, 0, 4, 2}},  // ties by date ascending
      {SortType::kSenderDescending, {2, 0, 4, 1, 3}},
      // The plain subject first, then FW:, then Re:; the "[B] " mark keeps mail 4 apart.
      {SortType::kSubject, {4, 3, 0, 2, 1}},
      {SortType::kLoadOrder, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(list.SortTable(c.type));
    EXPECT_EQ(Order(list), c.order) << static_cast<int>(c.type);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(list.MessageToRow(list.RowToMessage(row)), row);
  }
  // The base64 mail gets "[B] " put before its subject in the record. '[' sorts before lowercase
  // letters, which puts mail 4 first by subject.
  EXPECT_EQ(list.Record(4).Subject(), "[B] [B] word");
  // The previous order was load order, so this shows only that an unknown type returns true and
  // leaves the rows unchanged.
  EXPECT_TRUE(list.SortTable(99));  // not an order: the table stays as it is
  EXPECT_EQ(Order(list), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MailListTest, OrdersDecidedPastTheFirstSixteenBytesOfAField) {
  // Senders and subjects alike in their first 16 bytes; mails 0 and 1 differ in the seconds.
  OpenFolder({
      Mail("Long Sender Name Beta", "Re: long subject text number 2",
           "Fri, 13 Dec 1996 09:05:07"),  // 0
      Mail("Long Sender Name Alpha", "long subject text number 1",
           "Fri, 13 Dec 1996 09:05:01"),  // 1
      Mail("Long Sender Name Beta", "long subject text number 1",
           "Fri, 13 Dec 1996 09:04:03"),  // 2
  });
  MailList list(*folder_);
  list.BuildSortTable();
  struct Case {
    SortType type;
    std::vector<int> order;
  };
  // Mails 0 and 1 share 09:05 in the date key, so their seconds decide. The two Betas go by date,
  // 2 before 0. By subject, mail 0's "number 2" follows the tied "number 1" mails, which go by
  // date.
  const Case cases[] = {
      {SortType::kDateAscending, {2, 1, 0}},
      {SortType::kDateDescending, {0, 1, 2}},
      {SortType::kSenderAscending, {1, 2, 0}},  // the two Betas by date ascending
      {SortType::kSenderDescending, {2, 0, 1}},
      {SortType::kSubject, {2, 1, 0}},  // the "Re: " of mail 0 is not compared first
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(list.SortTable(c.type));
    EXPECT_EQ(Order(list), c.order) << static_cast<int>(c.type);
  }
}

TEST_F(MailListTest, DeletingFollowsTheTableUntilOneMessageIsLeft) {
  OpenFolder({Mail("c", "s", "Fri, 13 Dec 1996 09:00:00"),
              Mail("a", "s", "Fri, 13 Dec 1996 09:00:00"),
              Mail("b", "s", "Fri, 13 Dec 1996 09:00:00")});
  MailList list(*folder_);
  list.BuildSortTable();
  // After the delete, the former message 2 ("b") is renumbered 1, and the rows keep their relative
  // order.
  list.SortTable(SortType::kSenderAscending);  // rows: 1 (a), 2 (b), 0 (c)
  ASSERT_TRUE(folder_->DeleteMessage(1));
  ASSERT_TRUE(list.HasTable());
  EXPECT_EQ(Order(list), (std::vector<int>{1, 0}));  // b is now 1
  // Column 18 is the first sender byte: two marks, a blank, 14 date characters, then "[".
  EXPECT_EQ(list.GetListLine(0).substr(18, 1), "b");
  ASSERT_TRUE(folder_->DeleteMessage(0));
  // With one message left the table is dropped, but GetListLine still formats message 0.
  EXPECT_FALSE(list.HasTable());
  EXPECT_EQ(list.GetListLine(0).substr(18, 1), "b");
}

TEST_F(MailListTest, LongAndBrokenFieldsStayInsideTheirRecordFields) {
  std::string subject;
  for (int i = 0; i < 100; ++i) subject += "\x82\xa0";  // 200 bytes of double-byte text
  // Message 0's header has no blank line, and its Received field ends with ";" right at the line
  // end.
  OpenFolder({
      // A header that never ends: the next message's fields must not be taken.
      "From: first\nSubject: " + subject + "\nReceived: by x;\n",
      Mail(std::string(300, 'f'), "second", "Fri, 13 Dec 1996 09:05:07 " + std::string(100, '9')),
  });
  MailList list(*folder_);
  list.BuildSortTable();
  ASSERT_TRUE(list.HasTable());
  const SortRecord& first = list.Record(0);
  EXPECT_EQ(first.Sender(), "first");
  // Each character is two bytes, so 111 bytes would end inside the 56th character; the cut stops
  // at 110.
  EXPECT_EQ(first.Subject(), subject.substr(0, 110));  // 111 bytes would split a character
  EXPECT_EQ(first.DateKey(), "--/--/-- --:--");        // ";" at the very end: an empty date
  // The 300-byte sender is cut to 63 bytes.
  EXPECT_EQ(list.Record(1).Sender(), std::string(63, 'f'));
  // Even with these long fields, the list line stays within 511 bytes.
  EXPECT_LE(list.GetListLine(0).size(), 511u);
}

}  // namespace
}  // namespace message
