// The outbox record as written, read back by the outbox readers and turned into a send
// request; the kept copy of a sent mail.
#include "core/compose/outbox_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "compose_fixture.h"
#include "core/compose/compose_texts.h"
#include "core/compose/outbox_folder.h"
#include "core/compose/prepared_request.h"
#include "core/message/header_extractor.h"
#include "core/store/store_texts.h"
#include "lib/platform/file_name.h"
#include "lib/ruzirir/ruzirir.h"

namespace compose {
namespace {

using compose_test::ComposeTest;
using compose_test::kNow;

// The store's folder names are copied into std::string so they can be passed where a const
// std::string& folder name is taken, as OpenFolder and FolderText do.
const std::string kOutbox(store::kOutboxName);
const std::string kKeepTray(store::kKeepTrayName);
const char kMeeting[] = "\x89\xEF\x8B\x63";                     // 会議
const char kJiro[] = "\x8E\x9F\x98\x59";                        // 次郎
const char kYamada[] = "\x8E\x52\x93\x63\x20\x91\xBE\x98\x59";  // 山田 太郎

// TextMail returns a text mail with a subject, a To list that mixes a bare address with a named
// one, and a Cc. Bcc, Reply-To, type and code stay at OutboxMail's defaults, so each test sets
// only the fields it checks.
OutboxMail TextMail() {
  OutboxMail mail;
  mail.subject = kMeeting;
  mail.to = std::string("hanako@example.jp, ") + kJiro + " <jiro@example.jp>";
  mail.cc = "c@example.jp";
  return mail;
}

// What follows the header fields' "Date: " line start, up to it.
std::string PseudoHeader(const std::string& record) {
  // The records built here always carry a "Date: " line, so the result is the pseudo fields
  // written before the real header. If find returned npos, substr would keep the whole record.
  return record.substr(0, record.find("Date: "));
}
// What follows the header's blank line.
std::string BodyPart(const std::string& record) { return record.substr(record.find("\n\n") + 2); }

// OutboxRecordTest adds nothing to the fixture; it only gives these tests their own suite name.
class OutboxRecordTest : public ComposeTest {};

TEST_F(OutboxRecordTest, WritesEveryLineInOrder) {
  OutboxMail mail = TextMail();
  mail.bcc = "b@example.jp";
  mail.reply_to = "r@example.jp";
  mail.mail_code = kCodeJis;
  // The From line is built from this real name and the mail address the fixture put in the
  // settings.
  settings_.SetRealUserName("Taro Yamada");
  settings_.SetOutBoxSave(1);
  const std::string record =
      BuildOutboxRecord(mail, settings_, "line1\n.dot\n..two\nlast", "sig1\n.sig2\n", kNow);
  // The layout is: pseudo fields (Bcc, Replay-To, MailCode, Type, OutBoxSave), then Date, From and
  // the real fields, then a blank line. A body line that starts with "." gets one more dot, so
  // ".dot" becomes "..dot" and "..two" becomes "...two". The signature follows a "---" line and is
  // stuffed the same way, and a lone "." ends the record.
  EXPECT_EQ(record, std::string("Bcc: b@example.jp\n"
                                "Replay-To: r@example.jp\n"
                                "MailCode: JIS\n"
                                "Type: TEXT\n"
                                "OutBoxSave: ON\n"
                                "Date: Sat, 12 Dec 2026 21:05:09 +0900\n"
                                "From: Taro Yamada <taro@example.jp>\n"
                                "To: hanako@example.jp, ") +
                        kJiro +
                        " <jiro@example.jp>\n"
                        "Cc: c@example.jp\n"
                        "Subject: " +
                        kMeeting +
                        "\n"
                        "\n"
                        "line1\n..dot\n...two\nlast\n---\nsig1\n..sig2\n.\n");
}

// Each row sets the type, the code, the OutBoxSave setting and the attachments, and only the
// pseudo header is compared. In the last row, type 7, code 9 and save 2 come out as SJIS, TEXT and
// OFF.
TEST_F(OutboxRecordTest, TypeCodeAndKeepCopyLines) {
  struct Case {
    int type;
    int code;
    int out_box_save;
    std::vector<std::string> attachments;
    std::string expected;
  } cases[] = {
      {kTypeText, kCodeEuc, 1, {}, "MailCode: EUC\nType: TEXT\nOutBoxSave: ON\n"},
      {kTypeText, kCodeUtf8, 0, {}, "MailCode: UTF8\nType: TEXT\nOutBoxSave: OFF\n"},
      // A binary mail is recorded as Shift-JIS and never kept, whatever was asked.
      {kTypeBinary,
       kCodeJis,
       1,
       {},
       "MailCode: SJIS\nType: BIN\nContent-Transfer-Encoding: base64\n"
       "Content-Type: application/octet-stream; name=\"data.bin\"\nOutBoxSave: OFF\n"},
      {kTypeWithAttachments,
       kCodeSjis,
       1,
       {"/home/taro/a.pdf", "/home/taro/b c.xls"},
       "MailCode: SJIS\nType: MULTI\nContent-Type: multipart/mixed\n"
       "AddFile: /home/taro/a.pdf\nAddFile: /home/taro/b c.xls\nOutBoxSave: ON\n"},
      {7, 9, 2, {}, "MailCode: SJIS\nType: TEXT\nOutBoxSave: OFF\n"},
  };
  for (const Case& c : cases) {
    OutboxMail mail;
    // In the binary row, the subject "data.bin" reappears as the name in the Content-Type line, so
    // binary mail takes its attachment name from the subject.
    mail.subject = "data.bin";
    mail.type = c.type;
    mail.mail_code = c.code;
    mail.attachments = c.attachments;
    settings_.SetOutBoxSave(c.out_box_save);
    // std::nullopt means no signature, so the body is just "x". PseudoHeader then drops everything
    // from Date on.
    EXPECT_EQ(PseudoHeader(BuildOutboxRecord(mail, settings_, "x", std::nullopt, kNow)), c.expected)
        << "type " << c.type << " code " << c.code;
  }
}

// A body's trailing line end is not doubled: "abc" and "abc\n" both give "abc\n.\n". CR LF becomes
// "\n", an empty body gives only the end line, and a body of "." is stuffed to ".." so it cannot
// end the record early. An empty signature still writes the "---" line, while nullopt writes none.
TEST_F(OutboxRecordTest, EndLineStandsAloneAndAddsNoEmptyLine) {
  struct Case {
    std::string body;
    std::optional<std::string> signature;
    std::string expected;
  } cases[] = {
      {"abc", std::nullopt, "abc\n.\n"},
      {"abc\n", std::nullopt, "abc\n.\n"},
      {"abc\r\ndef\r\n", std::nullopt, "abc\ndef\n.\n"},
      {"", std::nullopt, ".\n"},
      {".", std::nullopt, "..\n.\n"},
      {"abc", "s", "abc\n---\ns\n.\n"},
      {"abc", "", "abc\n---\n.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BodyPart(BuildOutboxRecord(TextMail(), settings_, c.body, c.signature, kNow)),
              c.expected)
        << c.body;
  }
}

// A default OutboxMail has empty To, Cc and Subject, and none of them produce a line, so From is
// followed directly by the blank line. With no real name set, nothing stands before the angle
// brackets.
TEST_F(OutboxRecordTest, FromLineWithoutRealNameAndEmptyFieldsLeftOut) {
  settings_.SetMailAdr("");  // the login name stands in for the address
  const std::string record = BuildOutboxRecord(OutboxMail(), settings_, "x", std::nullopt, kNow);
  EXPECT_EQ(record.substr(record.find("From: ")), "From: <taro>\n\nx\n.\n");
}

// The subject holds CR LF and To holds a lone LF. Each break character becomes one space, so
// "hello\r\nBcc" is stored as "hello  Bcc" with two spaces. The reader therefore finds no Bcc and
// keeps the TEXT type.
TEST_F(OutboxRecordTest, LineBreaksInFieldsCannotMakeFieldsOfTheirOwn) {
  OutboxMail mail = TextMail();
  mail.subject = "hello\r\nBcc: someone@example.jp";
  mail.to = "a@example.jp\nType: BIN";
  const std::string body = WriteFile("body", "text");
  // WriteOutboxRecord takes the body as a file path, where BuildOutboxRecord takes the text
  // itself; nullptr means no error text is wanted.
  ASSERT_TRUE(WriteOutboxRecord(home_, mail, settings_, body, kNow, nullptr));
  OutboxFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(kOutbox));
  ASSERT_EQ(outbox.GetCount(), 1);
  EXPECT_EQ(outbox.Bcc(0), "");
  EXPECT_EQ(outbox.Type(0), kTypeText);
  EXPECT_NE(FolderText(kOutbox).find("Subject: hello  Bcc: someone@example.jp\n"),
            std::string::npos);
}

// Records as other versions may have left them, read field by field.
TEST_F(OutboxRecordTest, ReadersTakeRecordsApart) {
  // The expected fields are, in order, bcc, reply_to, attachments, kanji_code, type and keep_copy.
  // Only "Replay-To" fills reply_to, so a plain "Reply-To" row reads as empty. A folded Bcc is
  // joined without its spaces. Values must match exactly in case and without trailing space:
  // "sjis" happens to equal the default, but "text", "EUC " and "on" fall back to binary,
  // Shift-JIS and off.
  struct Case {
    std::string header;
    OutboxHeader expected;
  } cases[] = {
      {"MailCode: JIS\nType: TEXT\nOutBoxSave: ON\n", {"", "", {}, kCodeJis, kTypeText, true}},
      // Without "Type:" a record is binary; without "MailCode:" it is Shift-JIS.
      {"OutBoxSave: OFF\n", {"", "", {}, kCodeSjis, kTypeBinary, false}},
      {"Reply-To: r@example.jp\nType: TEXT\n", {"", "", {}, kCodeSjis, kTypeText, false}},
      {"Replay-To: r@example.jp\nBcc: a@example.jp,\n b@example.jp\nMailCode: EUC\n",
       {"a@example.jp,b@example.jp", "r@example.jp", {}, kCodeEuc, kTypeBinary, false}},
      {"MailCode: UTF8\nType: MULTI\nAddFile: /tmp/one.txt\nOutBoxSave: on\n",
       {"", "", {"/tmp/one.txt"}, kCodeUtf8, kTypeWithAttachments, false}},
      {"MailCode: sjis\nType: MULTI\nAddFile: /tmp/1\nAddFile: /tmp/2\nAddFile: /tmp/3\n",
       {"", "", {"/tmp/1", "/tmp/2", "/tmp/3"}, kCodeSjis, kTypeWithAttachments, false}},
      {"MailCode: EUC \nType: text\nOutBoxSave: ONE\n",
       {"", "", {}, kCodeSjis, kTypeBinary, false}},
  };
  // Each case becomes one stored message, with a Subject and a body appended, so folder index i
  // matches cases[i]. OpenFolder writes them under the outbox name before OutboxFolder reads them.
  std::vector<std::string> messages;
  for (const Case& c : cases) messages.push_back(c.header + "Subject: s\n\nbody\n");
  OpenFolder(messages, kOutbox);
  OutboxFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(kOutbox));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const OutboxHeader& expected = cases[i].expected;
    SCOPED_TRACE(cases[i].header);
    EXPECT_EQ(outbox.Bcc(i), expected.bcc);
    EXPECT_EQ(outbox.ReplyTo(i), expected.reply_to);
    EXPECT_EQ(outbox.AttachedFiles(i), expected.attachments);
    EXPECT_EQ(outbox.KanjiCode(i), expected.kanji_code);
    EXPECT_EQ(outbox.Type(i), expected.type);
    EXPECT_EQ(outbox.KeepCopy(i), expected.keep_copy);
  }
}

// The record is turned back into a send request. The sender fields come from the settings at send
// time, while the address fields come back as written. The signature has been folded into the body
// file, so signature_path is empty, and the attachment paths are plain paths, not Base64.
TEST_F(OutboxRecordTest, RecordBecomesTheRequestItWasWrittenFrom) {
  const std::string attachment1 = WriteFile("a.txt", "hello");
  const std::string attachment2 = WriteFile("b.txt", "world");
  OutboxMail mail = TextMail();
  mail.bcc = "b@example.jp";
  mail.reply_to = "r@example.jp";
  mail.type = kTypeWithAttachments;
  mail.mail_code = kCodeJis;
  mail.attachments = {attachment1, attachment2};
  // The signature file uses CR LF. In the body file it comes back after a "---" line with "\n"
  // ends, and the body's ".hidden dot" line is unstuffed again.
  mail.signature_path = WriteFile("default.sig", "--\r\nTaro\r\n");
  settings_.SetOutBoxSave(1);
  const std::string body = WriteFile("body", ".hidden dot\nsecond line");
  std::string error;
  ASSERT_TRUE(WriteOutboxRecord(home_, mail, settings_, body, kNow, &error)) << error;

  // The sender comes from the settings in use when sending, not from the record.
  settings_.SetMailAdr("taro@example.net");
  settings_.SetRealUserName("Taro");
  OutboxFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(kOutbox));
  std::string body_path;
  {
    PreparedRequest prepared;
    ASSERT_TRUE(RecordToRequest(outbox, 0, settings_, prepared, &error)) << error;
    const ruzirir::SendRequest& request = prepared.request();
    EXPECT_EQ(request.from_address, "taro@example.net");
    EXPECT_EQ(request.full_name, "Taro");
    EXPECT_EQ(request.to, mail.to);  // the whole list, names included
    EXPECT_EQ(request.cc, mail.cc);
    EXPECT_EQ(request.bcc, mail.bcc);
    EXPECT_EQ(request.reply_to, mail.reply_to);
    EXPECT_EQ(request.subject, mail.subject);
    EXPECT_EQ(request.signature_path, "");
    EXPECT_EQ(request.type, kTypeWithAttachments);
    EXPECT_EQ(request.kanji_code, kCodeJis);
    EXPECT_TRUE(prepared.keep_copy());
    ASSERT_EQ(request.attachments.size(), 2u);
    EXPECT_EQ(request.attachments[0].path, attachment1);
    EXPECT_EQ(request.attachments[1].path, attachment2);
    EXPECT_FALSE(request.attachments[0].path_is_base64);
    body_path = request.body_path;
    EXPECT_EQ(ReadFile(platform::NativePath(body_path)),
              ".hidden dot\nsecond line\n---\n--\nTaro\n");

    // The mail host library makes the wire form of it: both files, each encoded once.
    ruzirir::WireContext context;
    // A fixed date and message id keep the built wire message the same on every run.
    context.date = kNow;
    context.message_id = "1@example.net";
    std::string wire;
    ASSERT_TRUE(ruzirir::BuildWireMessage(request, context, &wire, &error)) << error;
    // Each attachment must appear as its own encoded line between CR LF breaks, and the named To
    // address must reach the wire text.
    EXPECT_NE(wire.find("\r\naGVsbG8=\r\n"), std::string::npos);
    EXPECT_NE(wire.find("\r\nd29ybGQ=\r\n"), std::string::npos);
    EXPECT_NE(wire.find("jiro@example.jp"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(body_path)));
}

// ReadOutboxRecord gives back every OutboxMail field as written, including a Bcc that holds a
// named address. The body is unstuffed, so "..x" written from the file reads back as "..x". The
// signature now sits in the body after "---".
TEST_F(OutboxRecordTest, ReEditingGetsEveryFieldBack) {
  OutboxMail mail = TextMail();
  mail.bcc = "b@example.jp, Jiro <jiro@example.jp>";
  mail.reply_to = "r@example.jp";
  mail.type = kTypeWithAttachments;
  mail.mail_code = kCodeEuc;
  mail.attachments = {"/tmp/a.pdf", "/tmp/b.xls"};
  mail.signature_path = WriteFile("default.sig", "Taro\n");
  settings_.SetOutBoxSave(1);
  ASSERT_TRUE(
      WriteOutboxRecord(home_, mail, settings_, WriteFile("body", "..x\ny"), kNow, nullptr));
  OutboxFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(kOutbox));
  OutboxRecord record;
  ASSERT_TRUE(ReadOutboxRecord(outbox, 0, record));
  EXPECT_EQ(record.mail.subject, mail.subject);
  EXPECT_EQ(record.mail.to, mail.to);
  EXPECT_EQ(record.mail.cc, mail.cc);
  EXPECT_EQ(record.mail.bcc, mail.bcc);
  EXPECT_EQ(record.mail.reply_to, mail.reply_to);
  EXPECT_EQ(record.mail.attachments, mail.attachments);
  EXPECT_EQ(record.mail.type, mail.type);
  EXPECT_EQ(record.mail.mail_code, mail.mail_code);
  EXPECT_EQ(record.mail.signature_path, "");  // it is in the body now
  EXPECT_TRUE(record.keep_copy);
  EXPECT_EQ(record.body, "..x\ny\n---\nTaro\n");
  // Only one record was written, so index 1 is past the end and the read fails.
  EXPECT_FALSE(ReadOutboxRecord(outbox, 1, record));
}

TEST_F(OutboxRecordTest, BodyIsStableThroughRecordAndRequest) {
  // Each round stores what the last request sent; nothing is added or lost on the way.
  std::string body = "first\n.\n..\n\nlast";
  const std::string path = WriteFile("body", body);
  ASSERT_TRUE(WriteOutboxRecord(home_, TextMail(), settings_, path, kNow, nullptr));
  // Each round reads record number `round`: round 0 reads the first write, and later rounds read
  // the record appended by the round before. The request's body file is then written back as a new
  // record.
  for (int round = 0; round < 3; ++round) {
    OutboxFolder outbox(home_);
    ASSERT_TRUE(outbox.OpenFolder(kOutbox));
    PreparedRequest prepared;
    ASSERT_TRUE(RecordToRequest(outbox, round, settings_, prepared, nullptr));
    const std::string sent = ReadFile(platform::NativePath(prepared.request().body_path));
    // Only a final line end is added to the body. The lone ".", the ".." line and the empty line
    // survive every stuffing and unstuffing.
    EXPECT_EQ(sent, "first\n.\n..\n\nlast\n") << "round " << round;
    // The outbox is closed before the next WriteOutboxRecord appends to it.
    ASSERT_TRUE(outbox.CloseFolder());
    ASSERT_TRUE(WriteOutboxRecord(home_, TextMail(), settings_, prepared.request().body_path, kNow,
                                  nullptr));
  }
  OutboxFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(kOutbox));
  // One first write plus three rounds gives four records.
  EXPECT_EQ(outbox.GetCount(), 4);
}

// Three failures are checked, each with its own message. A missing body file gives the file-open
// text, and a home directory that does not exist gives the store's save-failed text. A TMPDIR
// naming a missing directory gives the temp-file text. None of them leaves a record behind.
TEST_F(OutboxRecordTest, FailuresAreReportedAndStoreNothing) {
  const std::string body = WriteFile("body", "text");
  std::string error;
  EXPECT_FALSE(WriteOutboxRecord(home_, TextMail(), settings_, dir_.File("no-body"), kNow, &error));
  EXPECT_EQ(error, kFileOpenMessage.text);

  EXPECT_FALSE(WriteOutboxRecord(dir_.File("no/home"), TextMail(), settings_, body, kNow, &error));
  EXPECT_EQ(error, store::kSaveFailedText);

  // TMPDIR is saved, then restored or unset again right after the call, so later tests see the
  // original environment. The result is held in `written` and checked only after restoring.
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  setenv("TMPDIR", dir_.File("no-such-dir").c_str(), 1);
  const bool written = WriteOutboxRecord(home_, TextMail(), settings_, body, kNow, &error);
  tmpdir ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
  EXPECT_FALSE(written);
  EXPECT_EQ(error, kTempFileMessage.text);

  // A plain store::MailFolder is enough to count the outbox records.
  store::MailFolder outbox(home_);
  ASSERT_TRUE(outbox.OpenFolder(kOutbox));
  EXPECT_EQ(outbox.GetCount(), 0);
}

// WriteKeptCopy stores the sent form in the keep tray. It has no pseudo fields, and a From with a
// non-ASCII name is written as an ISO-2022-JP encoded word. The body "..text\n" is stuffed to
// "...text" and keeps its own line end, so an empty line comes before "---" and the signature. An
// empty subject still gets a "Subject: " line.
TEST_F(OutboxRecordTest, KeptCopyHasOrdinaryFieldsWithEncodedWords) {
  settings_.SetRealUserName(kYamada);
  settings_.SetOutBoxSave(1);
  OutboxMail mail = TextMail();
  mail.bcc = "secret@example.jp";
  mail.type = kTypeWithAttachments;
  mail.attachments = {"/tmp/a"};
  mail.signature_path = WriteFile("x.sig", "sig");
  const std::string body = WriteFile("body", "..text\n");
  ASSERT_TRUE(WriteKeptCopy(home_, mail, settings_, body, kNow, nullptr));
  mail.subject.clear();
  ASSERT_TRUE(WriteKeptCopy(home_, mail, settings_, body, kNow, nullptr));

  const std::string text = FolderText(kKeepTray);
  for (const char* pseudo : {"Bcc:", "MailCode:", "Type:", "OutBoxSave:", "AddFile:"})
    EXPECT_EQ(text.find(pseudo), std::string::npos) << pseudo;
  EXPECT_NE(text.find("From: =?ISO-2022-JP?B?"), std::string::npos);
  EXPECT_NE(text.find("\nSubject: \n\n...text\n\n---\nsig\n.\n"), std::string::npos);

  store::MailFolder keep_tray(home_);
  ASSERT_TRUE(keep_tray.OpenFolder(kKeepTray));
  ASSERT_EQ(keep_tray.GetCount(), 2);
  // HeaderExtractor decodes the stored fields back into the original name and subject. The Date is
  // kNow with the fixture's +0900 offset.
  message::HeaderExtractor headers(keep_tray);
  EXPECT_EQ(headers.GetFrom(0), std::string(kYamada) + " <taro@example.jp>");
  EXPECT_EQ(headers.GetSubject(0), kMeeting);
  EXPECT_EQ(headers.GetDate(0), "Sat, 12 Dec 2026 21:05:09 +0900");
  EXPECT_EQ(headers.GetSubject(1), "");
}

}  // namespace
}  // namespace compose
