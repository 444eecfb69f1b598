// Links, mail-to and copy in the body pane, and the browser they go to.
#include "gui/message/body_commands.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "core/settings/registry_key.h"
#include "gui/app/app_resources.h"
#include "gui/app/body_edit.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// The tray folder that the fixture mail is added to and opened from.
const QString kKeep = QString::fromUtf8("保管ﾄﾚｲ");

class BodyCommandsTest : public MailWindowTest {
 protected:
  // Shows a mail whose body holds `word` and selects it.
  void ShowAndSelect(const QString& word) {
    TestMail mail = NumberedMail(1);
    mail.body = {QStringLiteral("see ") + word + QStringLiteral(" today")};
    home().AddMails(kKeep, {mail});
    Start();
    OpenFolder(kKeep);
    Select(word);
  }
  void Select(const QString& word) {
    BodyEdit& body = *frame().body();
    // Only the first occurrence is found; for "see X today", at is 4.
    const qsizetype at = body.toPlainText().indexOf(word);
    ASSERT_GE(at, 0);
    QTextCursor cursor(body.document());
    cursor.setPosition(static_cast<int>(at));
    // Anchor at the start and position at the end, so the selection covers exactly the word.
    cursor.setPosition(static_cast<int>(at + word.size()), QTextCursor::KeepAnchor);
    body.setTextCursor(cursor);
  }
  void SetBrowser(const QString& path) {
    RegistryKey key;
    ASSERT_TRUE(key.Open(kRegistryRootPath));
    // The path is written as UTF-8 bytes through toStdString.
    ASSERT_TRUE(key.WriteString(kBrowserSubKey, kBrowserPathValue, path.toStdString()));
  }
  // Addresses handed to the new-mail starter, in call order; the starter always reports success.
  std::vector<std::string> started_mails_;
  void CatchNewMails() {
    frame().SetNewMailStarter([this](const std::string& address) {
      started_mails_.push_back(address);
      return true;
    });
  }
};

// A mailto prefix is matched in any case and removed, while http, ftp and gopher links keep their
// text and case; https, file and bare host names are not links.
TEST(LinkTest, SchemesAreKnownInAnyCase) {
  using Kind = LinkTarget::Kind;
  const struct {
    const char* selection;
    Kind kind;
    const char* text;
  } cases[] = {{"mailto:taro@example.jp", Kind::kMail, "taro@example.jp"},
               {"MAILTO:taro@example.jp", Kind::kMail, "taro@example.jp"},
               {"MailTo:taro@example.jp", Kind::kMail, "taro@example.jp"},
               {"HTTP://example.jp/A", Kind::kBrowser, "HTTP://example.jp/A"},
               {"ftp://example.jp", Kind::kBrowser, "ftp://example.jp"},
               {"gopher://example.jp", Kind::kBrowser, "gopher://example.jp"},
               {"https://example.jp", Kind::kNone, ""},
               {"file:/etc/passwd", Kind::kNone, ""},
               {"example.jp", Kind::kNone, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    const LinkTarget target = ClassifyLink(QString::fromLatin1(c.selection));
    EXPECT_EQ(target.kind, c.kind);
    // The text is checked only for recognized links.
    if (c.kind != Kind::kNone) {
      EXPECT_EQ(target.text, QString::fromLatin1(c.text));
    }
  }
  // MailToAddress removes a mailto prefix, passes a bare address through, and gives an empty
  // string for a web link.
  EXPECT_EQ(MailToAddress(QStringLiteral("MAILTO:hana@example.jp")),
            QStringLiteral("hana@example.jp"));
  EXPECT_EQ(MailToAddress(QStringLiteral("hana@example.jp")), QStringLiteral("hana@example.jp"));
  EXPECT_EQ(MailToAddress(QStringLiteral("http://example.jp")), QString());
}

TEST_F(BodyCommandsTest, MailtoStartsANewMailFromOpenLinkAndMailTo) {
  ShowAndSelect(QStringLiteral("MailTo:hana@example.jp"));
  CatchNewMails();
  ASSERT_TRUE(Run(kCmdOpenLink));
  Select(QStringLiteral("MailTo:hana@example.jp"));
  ASSERT_TRUE(Run(kCmdMailToSelection));
  // Both commands hand over the same address without raising any prompt.
  EXPECT_EQ(started_mails_, (std::vector<std::string>{"hana@example.jp", "hana@example.jp"}));
  EXPECT_TRUE(prompt_.calls().empty());
}

TEST_F(BodyCommandsTest, AnEncryptedWebLinkDoesNothing) {
  ShowAndSelect(QStringLiteral("https://example.jp/"));
  CatchNewMails();
  // A missing program would make any launch raise an error, so an empty call list shows the https
  // link was not launched.
  SetBrowser(temp_.path() + QStringLiteral("/no-such-browser"));  // a start would complain
  ASSERT_TRUE(Run(kCmdOpenLink));
  EXPECT_TRUE(prompt_.calls().empty());
  EXPECT_TRUE(started_mails_.empty());
}

TEST_F(BodyCommandsTest, WebLinksGoToTheRegisteredBrowserAsOneArgument) {
  // The ";" and "&" would split the URL or start other commands if it passed through a shell.
  ShowAndSelect(QStringLiteral("http://example.jp/a;b&c"));
  ASSERT_TRUE(Run(kCmdOpenLink));
  // With no browser registered, only this message is raised.
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("ﾌﾞﾗｳｻﾞが設定されていません。")});

  prompt_.ClearCalls();
  SetBrowser(temp_.path() + QStringLiteral("/no-such-browser"));
  Select(QStringLiteral("http://example.jp/a;b&c"));
  ASSERT_TRUE(Run(kCmdOpenLink));
  ASSERT_EQ(prompt_.calls().size(), 1u);
  EXPECT_EQ(prompt_.calls()[0].text, QString::fromUtf8("ﾌﾞﾗｳｻﾞの起動に失敗しました。"));
  // A launch failure is shown with the stop icon.
  EXPECT_EQ(prompt_.calls()[0].icon, MessageIcon::kStop);

  // A browser that writes down what it was given.
  const QString browser = temp_.path() + QStringLiteral("/browser.sh");
  const QString record = temp_.path() + QStringLiteral("/opened.txt");
  QFile script(browser);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script records "$#|$1" in a temporary file and then moves it, so the record appears only
  // once it is complete; %1 is the record path.
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > %1.tmp && mv %1.tmp %1\n")
                   .arg(record)
                   .toUtf8());
  script.close();
  // The owner-execute bit is needed for the script to be started.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SetBrowser(browser);
  prompt_.ClearCalls();
  Select(QStringLiteral("http://example.jp/a;b&c"));
  ASSERT_TRUE(Run(kCmdOpenLink));
  EXPECT_TRUE(prompt_.calls().empty());
  // The browser runs on its own, so the test waits up to ten seconds for the record.
  ASSERT_TRUE(QTest::qWaitFor([&record] { return QFile::exists(record); }, 10000));
  QFile opened(record);
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  // "1|..." means one argument holding the whole URL.
  EXPECT_EQ(QString::fromUtf8(opened.readAll()), QStringLiteral("1|http://example.jp/a;b&c"));
}

TEST_F(BodyCommandsTest, DoubleClickOpensTheWordUnderThePointer) {
  ShowAndSelect(QStringLiteral("mailto:ken@example.jp"));
  CatchNewMails();
  BodyEdit& body = *frame().body();
  QTextCursor cursor = body.textCursor();
  // The pointer goes to the middle of the word, and the selection is cleared so the double-click
  // itself has to pick the word.
  const int middle = (cursor.selectionStart() + cursor.selectionEnd()) / 2;
  cursor.clearSelection();
  body.setTextCursor(cursor);
  QTextCursor at(body.document());
  at.setPosition(middle);
  const QPoint point = body.cursorRect(at).center();
  QTest::mouseDClick(body.viewport(), Qt::LeftButton, Qt::NoModifier, point);
  // Posted events are handled so that the double-click handler runs before the check.
  ProcessPostedEvents();
  EXPECT_EQ(started_mails_, std::vector<std::string>{"ken@example.jp"});
}

TEST_F(BodyCommandsTest, CopyTakesTheSelectionAndDropsIt) {
  ShowAndSelect(QString::fromUtf8("日本語ﾃｷｽﾄ"));
  ASSERT_TRUE(Run(kCmdCopy));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("日本語ﾃｷｽﾄ"));
  // Copying also drops the selection, so the second Run fails because the command is disabled.
  EXPECT_FALSE(frame().body()->textCursor().hasSelection());
  // Nothing selected: the command is disabled.
  EXPECT_FALSE(Run(kCmdCopy));
}

TEST_F(BodyCommandsTest, BrowserRegistrationStoresThePath) {
  Start();
  const QString program = temp_.path() + QStringLiteral("/browser");
  // The queued file name answers the browse chooser, so the second step sees the field filled.
  prompt_.QueueFileName(program);
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(Text(dialog, "browser_path"), QString());
    Click(dialog, "browse");
  });
  prompt_.QueueDialogStep([&program](QDialog& dialog) {
    EXPECT_EQ(Text(dialog, "browser_path"), program);
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdBrowser));
  const auto chooser = prompt_.Calls(PromptCall::Kind::kOpenFile);
  ASSERT_EQ(chooser.size(), 1u);
  EXPECT_EQ(chooser[0].caption, QString::fromUtf8("ﾌﾟﾛｸﾞﾗﾑﾌｧｲﾙの参照"));
  // The chooser opens in the home directory, which is recorded as the call's text.
  EXPECT_EQ(chooser[0].text, home().path());
  RegistryKey key;
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  // OK stores the chosen path in the registry.
  EXPECT_EQ(key.ReadString(kBrowserSubKey, kBrowserPathValue), program.toStdString());
}

}  // namespace
}  // namespace mirl::testing
