// The main window's commands that start a mail: what the editor opens with, what they
// refuse, and what they do to the source mail.
#include "gui/compose/compose_commands.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/compose/compose_texts.h"
#include "core/store/index_entry.h"
#include "gui/app/app_resources.h"
#include "gui/app/body_edit.h"
#include "gui/app/cp932_text.h"
#include "gui/compose/compose_command_resources.h"
#include "gui/compose/send_editor.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// Folder names exactly as the mail home stores them; the tests fill, open and inspect folders by
// these strings.
const QString kInbox = QString::fromUtf8("受信ﾄﾚｲ");
const QString kTrash = QString::fromUtf8("ごみ箱");
const QString kOutbox = QString::fromUtf8("送信ﾄﾚｲ");

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Fixture with compose helpers over MailWindowTest. Each test fills its mail home before the
// window starts, so folders and settings are in place when it opens.
class ComposeCommandsTest : public MailWindowTest {
 protected:
  // Returns the open send editor, or nullptr when none is open, so a test can check both that a
  // command opened one and that a refused command opened none.
  SendEditor* Editor() {
    return app->send_editor() == nullptr ? nullptr : dynamic_cast<SendEditor*>(app->send_editor());
  }
  // Starts with `mails` in the inbox, the last one shown.
  void StartWithInbox(const std::vector<TestMail>& mails) {
    home().AddMails(kInbox, mails);
    Start();
    OpenFolder(kInbox);
  }
  // Selects body text from the first occurrence of `from` through the end of the first `to` found
  // at or after it. Passing the same string twice selects exactly that one occurrence, as the
  // bare-address case below does.
  void SelectInBody(const QString& from, const QString& to) {
    BodyEdit& body = *frame().body();
    const QString text = body.toPlainText();
    const qsizetype start = text.indexOf(from);
    const qsizetype end = text.indexOf(to, start) + to.size();
    ASSERT_GE(start, 0);
    QTextCursor cursor(body.document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    body.setTextCursor(cursor);
  }
};

// The letter most tests answer. Its To and Cc share addresses with each other and with the sender,
// and its middle body line starts with a dot, so reply, reply-to-all and forward can each be
// checked for how they treat addresses and dot lines.
TestMail Letter() {
  TestMail mail;
  mail.from = Utf8("山田太郎 <taro@example.jp>");
  mail.subject = Utf8("会議の件");
  mail.date = QStringLiteral("Thu, 8 Jan 1998 10:00:00 +0900");
  mail.extra_headers = {QStringLiteral("To: me@example.jp, hana@example.jp"),
                        QStringLiteral("Cc: jiro@example.jp, taro@example.jp"),
                        QStringLiteral("Message-ID: <m1@example.jp>")};
  mail.body = {Utf8("明日の会議は"), QStringLiteral(".hidden dot"), Utf8("十時からです。")};
  return mail;
}

TEST_F(ComposeCommandsTest, ReplyFillsTheEditorFromTheShownMailAndMarksIt) {
  // The letter is added second, so it is the shown mail and index 1; NumberedMail(1) at index 0 is
  // there to show that only the shown mail is marked.
  StartWithInbox({NumberedMail(1), Letter()});
  ASSERT_TRUE(Run(kCmdReply));

  SendEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  // The reply goes to the sender's bare address from the From header, and none of the letter's Cc
  // list is copied.
  EXPECT_EQ(editor->To(), QStringLiteral("taro@example.jp"));
  EXPECT_EQ(editor->Cc(), QString());
  EXPECT_EQ(editor->Subject(), Utf8("Re: 会議の件"));
  const QString text = editor->Text();
  // The default reply template names the mail and its sender, then every line is quoted
  // (a stored ".." line read back as ".").
  EXPECT_TRUE(text.contains(QStringLiteral("<m1@example.jp>"))) << text.toStdString();
  EXPECT_TRUE(text.contains(Utf8("> 明日の会議は\n> .hidden dot\n> 十時からです。")))
      << text.toStdString();

  // Marked at once, in the index and on the list line.
  EXPECT_EQ(home().Marks(kInbox)[1] & store::kRepliedMark, store::kRepliedMark);
  EXPECT_EQ(home().Marks(kInbox)[0] & store::kRepliedMark, 0u);
  const QStringList lines = MailListLines(frame());
  // The list line of the last row, the shown letter, changes along with the index mark.
  EXPECT_TRUE(lines.last().contains(QStringLiteral("RS"))) << lines.last().toStdString();
  EXPECT_TRUE(prompt_.calls().empty());
}

TEST_F(ComposeCommandsTest, ReplyToAllCopiesTheOthersButNeverTheReplyAddress) {
  StartWithInbox({Letter()});
  ASSERT_TRUE(Run(kCmdReplyAll));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->To(), QStringLiteral("taro@example.jp"));
  EXPECT_EQ(Editor()->Cc(), QStringLiteral("me@example.jp,hana@example.jp,jiro@example.jp"));
  EXPECT_EQ(home().Marks(kInbox)[0] & store::kRepliedMark, store::kRepliedMark);
}

TEST_F(ComposeCommandsTest, ASecondStartOnlyRaisesTheEditor) {
  StartWithInbox({NumberedMail(1), Letter()});
  ASSERT_TRUE(Run(kCmdNewMail));
  SendEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->To(), QString());
  // Text typed into the editor, so a replaced editor would show up as this text being gone.
  editor->text_edit()->setPlainText(QStringLiteral("draft"));

  // Neither another new mail, nor a reply (which would mark the mail), nor a mail-to
  // replaces what is being written.
  ASSERT_TRUE(Run(kCmdNewMail));
  ASSERT_TRUE(Run(kCmdReply));
  // The mail-to start is called on the frame directly, as a link would start it, not through a
  // command id.
  ASSERT_TRUE(frame().StartNewMail("hana@example.jp"));
  // Queued events run first, so anything the three starts posted has taken effect before the
  // checks.
  Settle();
  EXPECT_EQ(Editor(), editor);
  EXPECT_EQ(editor->Text(), QStringLiteral("draft"));
  EXPECT_EQ(editor->To(), QString());
  // The refused reply must not leave the replied mark on the shown mail.
  EXPECT_EQ(home().Marks(kInbox)[1] & store::kRepliedMark, 0u);
  EXPECT_TRUE(prompt_.calls().empty());
}

TEST_F(ComposeCommandsTest, ForwardTakesPlainTextOnlyAndNothingFromTheOutbox) {
  // A multipart mail with a single text part. It is added last, so it is the shown mail when the
  // forward command first runs.
  TestMail multipart = NumberedMail(2);
  multipart.extra_headers = {QStringLiteral("MIME-Version: 1.0"),
                             QStringLiteral("Content-Type: multipart/mixed; boundary=\"b1\"")};
  multipart.body = {QStringLiteral("--b1"), QStringLiteral("Content-Type: text/plain"), QString(),
                    QStringLiteral("part one"), QStringLiteral("--b1--")};
  // One mail waits in the outbox for the last part of the test.
  home().AddMails(kOutbox, {NumberedMail(3)});
  StartWithInbox({Letter(), multipart});

  ASSERT_TRUE(Run(kCmdForward));
  // Forwarding the multipart mail is refused with one message, and no editor opens.
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{FromCp932(compose::kBinaryMailMessage.text)});

  // The same multipart mail can be answered: its text part is quoted.
  prompt_.ClearCalls();
  ASSERT_TRUE(Run(kCmdReply));
  ASSERT_NE(Editor(), nullptr);
  // Only the text part is quoted; the boundary lines are left out.
  EXPECT_TRUE(Editor()->Text().contains(QStringLiteral("> part one")));
  EXPECT_FALSE(Editor()->Text().contains(QStringLiteral("--b1")));
  // The editor is closed without its unsent-text question, so the next command can open a new one.
  Editor()->SetCloseWithoutAsking(true);
  Editor()->close();
  Settle();
  ASSERT_EQ(app->send_editor(), nullptr);

  // Row 0 is the letter. Forwarding it copies the whole body, dot line included, between the two
  // marker lines, and it does not set the replied mark.
  frame().SelectMailRow(0);
  ASSERT_TRUE(Run(kCmdForward));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Subject(), Utf8("FW: 会議の件"));
  EXPECT_EQ(Editor()->To(), QString());
  EXPECT_TRUE(Editor()->Text().contains(
      Utf8("--- Forwarded Message ----------\n\n明日の会議は\n.hidden dot\n十時からです。\n\n"
           "--- End of Forwarded Message ----------")))
      << Editor()->Text().toStdString();
  EXPECT_EQ(home().Marks(kInbox)[0] & store::kRepliedMark, 0u);
  Editor()->SetCloseWithoutAsking(true);
  Editor()->close();
  Settle();

  // Mail waiting in the outbox is neither answered nor forwarded.
  OpenFolder(kOutbox);
  prompt_.ClearCalls();
  ASSERT_TRUE(Run(kCmdReply));
  ASSERT_TRUE(Run(kCmdForward));
  // One message for each refused command, in the order they ran.
  EXPECT_EQ(prompt_.MessageTexts(),
            (std::vector<QString>{FromCp932(compose::kNoReplyFromOutbox.text),
                                  FromCp932(compose::kNoForwardFromOutbox.text)}));
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(ComposeCommandsTest, AMailtoLinkOpensTheEditorAddressedWithSubjectAndBody) {
  TestMail mail = NumberedMail(1);
  // A mailto link in the body, with a UTF-8 subject that contains an encoded blank and a body
  // whose lines are split by an encoded CR LF.
  mail.body = {QStringLiteral(
      "mailto:hana@example.jp?subject=%E4%BC%9A%E8%AD%B0%20A&body=line%201%0D%0Aline%202")};
  StartWithInbox({mail});
  // Selects from "mailto:" through the end of the link.
  SelectInBody(QStringLiteral("mailto:"), QStringLiteral("line%202"));
  ASSERT_TRUE(Run(kCmdOpenLink));

  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->To(), QStringLiteral("hana@example.jp"));
  EXPECT_EQ(Editor()->Subject(), Utf8("会議 A"));
  // The encoded CR LF arrives in the editor as a single "\n".
  EXPECT_EQ(Editor()->Text(), QStringLiteral("line 1\nline 2"));
  // Our own editor, not the desktop's mail program.
  EXPECT_TRUE(prompt_.Calls(PromptCall::Kind::kOpenUrl).empty());

  // The pop-up's mail-to takes a bare address as well.
  Editor()->SetCloseWithoutAsking(true);
  Editor()->close();
  Settle();
  // The same string twice selects only the address itself.
  SelectInBody(QStringLiteral("hana@example.jp"), QStringLiteral("hana@example.jp"));
  ASSERT_TRUE(Run(kCmdMailToSelection));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->To(), QStringLiteral("hana@example.jp"));
  EXPECT_EQ(Editor()->Subject(), QString());
  // A bare address brings no subject and no text.
  EXPECT_EQ(Editor()->Text(), QString());
}

// Pictures of the three settings dialogs for a person to look at.
TEST_F(ComposeCommandsTest, ScreenshotsOfTheSettingsDialogs) {
  // MIRL_BINARY_DIR is a string fixed at build time, so the pictures land beside the build output.
  const QString directory = QStringLiteral(MIRL_BINARY_DIR "/screenshots");
  QDir().mkpath(directory);
  QFile signature(home().path() + QStringLiteral("/default.sig"));
  ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
  // A two-line CP932 signature with CR LF line ends, so the signature dialog has text to show in
  // its picture.
  signature.write(ToCp932(Utf8("山田太郎\r\n営業部 第一課\r\n")).c_str());
  signature.close();
  Start();
  // For each dialog: its command, the picture's file name and the object name of the button that
  // closes it.
  const struct {
    int id;
    const char* file;
    const char* close;
  } dialogs[] = {{kCmdTemplates, "template_dialog", "cancel"},
                 {kCmdSignatures, "signature_dialog", "close"},
                 {kCmdExternalEditorSettings, "external_editor_dialog", "cancel"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.file);
    // The step is queued before the command runs. When the dialog opens, the step picks the first
    // list row if there is a list, fits the dialog to its contents, saves the picture and closes
    // it with the named button.
    prompt_.QueueDialogStep([&](QDialog& dialog) {
      if (auto* list = dialog.findChild<QListWidget*>()) list->setCurrentRow(0);
      dialog.adjustSize();
      EXPECT_TRUE(dialog.grab().save(
          directory + u'/' + QString::fromLatin1(d.file) + QStringLiteral(".png"), "PNG"));
      Click(dialog, d.close);
    });
    ASSERT_TRUE(Run(d.id));
  }
  // All three queued steps were used.
  EXPECT_TRUE(prompt_.ScriptDone());
}

// ParseMailTo takes the part after "mailto:" as CP932 bytes, and each case lists the fields
// expected after decoding.
TEST(MailToTest, QueryFieldsAreDecodedAsUtf8IntoCp932) {
  // Cases in order: a plain address; an encoded "@"; a to= field appended to the address with a
  // comma, with the CC key matched in any case; a "+" kept as "+" rather than read as a blank;
  // then the line rules, empty or value-less fields giving empty strings, control characters in
  // header fields, and unescaped characters.
  const struct {
    const char* link;  // after "mailto:"
    const char* to;
    const char* cc;
    const char* subject;
    const char* body;
  } cases[] = {
      {"hana@example.jp", "hana@example.jp", "", "", ""},
      {"hana%40example.jp", "hana@example.jp", "", "", ""},
      {"a@example.jp?to=b@example.jp&CC=c@example.jp", "a@example.jp,b@example.jp", "c@example.jp",
       "", ""},
      {"a@example.jp?Subject=%E6%97%A5%E6%9C%AC+1", "a@example.jp", "", "日本+1", ""},
      // A subject is one line; a body ends its lines with "\n".
      {"a@example.jp?subject=x%0D%0Ay&body=p%0Aq%0D%0Ar", "a@example.jp", "", "x y", "p\nq\nr\n"},
      {"a@example.jp?body=&subject", "a@example.jp", "", "", ""},
      // Header fields stay one line each, whatever the link smuggles in.
      {"a@example.jp%0D%0ABcc:%20spy@example.jp?cc=c@example.jp%0A%07x&subject=s%0D%0AX-A:%09b",
       "a@example.jp Bcc: spy@example.jp", "c@example.jp x", "s X-A: b", ""},
      // Unescaped characters are taken as they stand.
      {"a@example.jp?subject=会議", "a@example.jp", "", "会議", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // Each link is converted from UTF-8 to CP932 first, as a link taken from the shown text would
    // be.
    const MailToLink link = ParseMailTo(ToCp932(QString::fromUtf8(c.link)));
    EXPECT_EQ(FromCp932(link.to), QString::fromUtf8(c.to));
    EXPECT_EQ(FromCp932(link.cc), QString::fromUtf8(c.cc));
    EXPECT_EQ(FromCp932(link.subject), QString::fromUtf8(c.subject));
    EXPECT_EQ(FromCp932(link.body), QString::fromUtf8(c.body));
  }
}

TEST_F(ComposeCommandsTest, QuotedCopyQuotesEveryTouchedLineInEveryCharacter) {
  TestMail mail = Letter();
  mail.extra_headers.clear();
  // Only the body matters here; it is replaced below with text that holds a character outside
  // CP932.
  StartWithInbox({mail});
  // Shown text beyond CP932 reaches the clipboard as it is.
  frame().body()->setPlainText(Utf8("first line\nsecond 🍣 line\nthird"));
  // The selection runs from "line" in the first line to "second 🍣" in the second. Only the
  // selected part of each line is copied, each with "> " in front and CR LF after it.
  SelectInBody(QStringLiteral("line"), QStringLiteral("second 🍣"));
  ASSERT_TRUE(Run(kCmdQuotedCopy));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Utf8("> line\r\n> second 🍣\r\n"));
  // The command drops the selection once the text is on the clipboard.
  EXPECT_FALSE(frame().body()->textCursor().hasSelection());
}

TEST_F(ComposeCommandsTest, ReEditMovesTheRecordToTheTrashAndPresetsTheEditor) {
  // Leading headers ahead of From carry Bcc, Replay-To, the mail code, the attachments and the
  // keep-copy option, and re-editing must bring each of them back into the editor.
  TestMail record;
  record.leading_headers = {QStringLiteral("Bcc: boss@example.jp"),
                            QStringLiteral("Replay-To: desk@example.jp"),
                            QStringLiteral("MailCode: JIS"),
                            QStringLiteral("Type: MULTI"),
                            QStringLiteral("Content-Type: multipart/mixed"),
                            QStringLiteral("AddFile: /tmp/a.txt"),
                            QStringLiteral("AddFile: /tmp/b c.txt"),
                            QStringLiteral("OutBoxSave: ON")};
  record.from = QStringLiteral("<me@example.jp>");
  record.subject = Utf8("報告");
  record.date = QStringLiteral("Thu, 8 Jan 1998 10:00:00 +0900");
  record.extra_headers = {QStringLiteral("To: hana@example.jp, Jiro <jiro@example.jp>"),
                          QStringLiteral("Cc: saburo@example.jp")};
  record.body = {Utf8("本文です。"), QStringLiteral("..dot")};
  // The record is the second outbox mail. NumberedMail(1) stays behind to show that only the
  // selected record moves.
  home().AddMails(kOutbox, {NumberedMail(1), record});
  Start();
  OpenFolder(kInbox);
  // Command states are worked out on refresh, and in the inbox re-editing is disabled.
  frame().RefreshCommandStates();
  EXPECT_FALSE(frame().commands().Action(kCmdReEdit)->isEnabled());
  OpenFolder(kOutbox);

  // Re-editing first tells the user that the record went to the trash, then opens the editor with
  // its contents.
  ASSERT_TRUE(Run(kCmdReEdit));
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{Utf8(kStrReEditDeleted)});
  EXPECT_EQ(home().Subjects(kOutbox), QStringList{Utf8("件名01")});
  EXPECT_EQ(home().Subjects(kTrash), QStringList{Utf8("報告")});

  SendEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->ReEditMode());
  EXPECT_EQ(editor->To(), QStringLiteral("hana@example.jp, Jiro <jiro@example.jp>"));
  EXPECT_EQ(editor->Cc(), QStringLiteral("saburo@example.jp"));
  EXPECT_EQ(editor->Subject(), Utf8("報告"));
  EXPECT_EQ(editor->Bcc(), QStringLiteral("boss@example.jp"));
  EXPECT_EQ(editor->ReplyTo(), QStringLiteral("desk@example.jp"));
  EXPECT_EQ(editor->Attachments(),
            (QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b c.txt")}));
  // "MailCode: JIS" comes back as mail code 1, and "OutBoxSave: ON" as keep-copy on.
  EXPECT_EQ(editor->MailCode(), 1);
  EXPECT_TRUE(editor->KeepCopy());
  // The signature is off in re-edit mode.
  EXPECT_FALSE(editor->AddSignature());
  // The stored "..dot" line is read back as ".dot".
  EXPECT_EQ(editor->Text(), Utf8("本文です。\n.dot"));
}

TEST_F(ComposeCommandsTest, ARecordThatCannotBeMovedIsNotEditedTwice) {
  home().AddMails(kOutbox, {NumberedMail(1)});
  Start();
  OpenFolder(kOutbox);
  // The trash cannot take the record.
  const QString trash = home().path() + QStringLiteral("/FORDER/") + kTrash;
  // The trash folder file is removed and a directory with a subdirectory in it is made at its
  // path, so no folder file can be written there.
  ASSERT_TRUE(QFile::remove(trash));
  ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/blocked")));

  ASSERT_TRUE(Run(kCmdReEdit));
  // The failed save is reported, no editor opens and the record stays in the outbox, so it is
  // never both kept and open for editing.
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{Utf8("ﾒｰﾙの保存に失敗しました。")});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(home().Subjects(kOutbox), QStringList{Utf8("件名01")});
}

TEST_F(ComposeCommandsTest, ReEditNeedsExactlyOneOutboxMail) {
  home().AddMails(kOutbox, {NumberedMail(1), NumberedMail(2)});
  Start();
  OpenFolder(kOutbox);
  // With both rows selected the command is disabled, and with one it is enabled; states are
  // refreshed before each check.
  frame().mail_list()->selectAll();
  frame().RefreshCommandStates();
  EXPECT_FALSE(frame().commands().Action(kCmdReEdit)->isEnabled());
  frame().SelectMailRow(0);
  frame().RefreshCommandStates();
  EXPECT_TRUE(frame().commands().Action(kCmdReEdit)->isEnabled());
}

}  // namespace
}  // namespace mirl::testing
