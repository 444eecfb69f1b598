// Reading in the main window: opening folders, the title, sorting and the read commands.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <memory>

#include "core/settings/settings.h"
#include "core/store/index_entry.h"
#include "gui/app/app_resources.h"
#include "gui/app/body_edit.h"
#include "gui/app/main_menu.h"
#include "gui/message/reading_commands.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

const QString kInbox = QString::fromUtf8("受信ﾄﾚｲ");
// Folder that each test fills with its mails through home().AddMails before Start.
const QString kKeep = QString::fromUtf8("保管ﾄﾚｲ");

using ReadingTest = MailWindowTest;

// Returns the caret's list line, or an empty string when no row has the caret (CaretRow below 0).
// Callers can then call endsWith without indexing the list at -1.
QString CaretLine(MainFrame& frame) {
  const int row = frame.CaretRow();
  return row < 0 ? QString() : MailListLines(frame).at(row);
}

// Start first shows the empty inbox. Each open of kKeep then asks for a mail index, and an index
// that is negative (-1) or past the last mail (3 or 99 with three mails) falls back to the last
// mail, row 2.
TEST_F(ReadingTest, OpeningAFolderSelectsTheRequestedOrTheLastMail) {
  home().AddMails(kKeep, {NumberedMail(1), NumberedMail(2), NumberedMail(3)});
  Start();
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 受信ﾄﾚｲ[0]通"));
  EXPECT_EQ(frame().StatusText(), QString::fromUtf8("ﾚﾃﾞｨ"));

  for (const int m : {-1, 3, 99}) {
    SCOPED_TRACE(m);
    OpenFolder(kInbox);
    OpenFolder(kKeep, m);
    EXPECT_EQ(frame().CaretRow(), 2);
    EXPECT_EQ(frame().SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 保管ﾄﾚｲ[3]通 : 件名03"));
    EXPECT_TRUE(frame().body()->toPlainText().contains(QString::fromUtf8("本文3の1行目")));
  }
  // The shown mail got its read mark, in the index and on its line.
  EXPECT_EQ(home().Marks(kKeep)[2] & store::kReadMark, store::kReadMark);
  // Marks are indexed by mail, so index 0 is the first mail. It was never shown, and its read bit
  // stays clear.
  EXPECT_EQ(home().Marks(kKeep)[0] & store::kReadMark, 0u);
  // A read mail's list line starts with 'R', the mark mirrored from the index.
  EXPECT_TRUE(MailListLines(frame()).at(2).startsWith(u'R'));

  // The folder already shown is left as it is.
  OpenFolder(kKeep, 0);
  // Still row 2: the requested index 0 was ignored because kKeep was already the shown folder.
  EXPECT_EQ(frame().CaretRow(), 2);

  OpenFolder(kInbox, 0);
  EXPECT_EQ(frame().CaretRow(), -1);  // empty
  OpenFolder(kKeep, 0);
  // After a real switch, an in-range index is honoured: 0 puts the caret on the first mail.
  EXPECT_EQ(frame().CaretRow(), 0);
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 保管ﾄﾚｲ[3]通 : 件名01"));
}

// A folder file past the limit of the index cannot be opened: the list stays empty and the
// user is told its size, the limit and what to do, instead of an empty folder in silence.
TEST_F(ReadingTest, AnOversizedFolderSaysWhyItDoesNotOpen) {
  home().AddFolders({QStringLiteral("huge")});
  Start();
  // The folder file is grown only after Start, so the size check must happen when the folder is
  // opened.
  QFile file(home().path() + QStringLiteral("/FORDER/huge"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // 2^30 + 10 = 1073741834 bytes, which is the size the message must quote; the limit it quotes,
  // 1073741823, is 2^30 - 1.
  ASSERT_TRUE(file.resize((qint64{1} << 30) + 10));  // sparse: nothing is written
  file.close();
  OpenFolder(QStringLiteral("huge"));
  EXPECT_TRUE(MailListLines(frame()).isEmpty());
  // Guards the back() call below, which would be undefined on an empty list of messages.
  ASSERT_FALSE(prompt_.MessageTexts().empty());
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ﾌｫﾙﾀﾞ(huge)のﾌｧｲﾙは 1073741834 ﾊﾞｲﾄあり、ﾌｫﾙﾀﾞの上限 1073741823 "
                              "ﾊﾞｲﾄを超えているため開けません。\n"
                              "ﾌｫﾙﾀﾞのﾌｧｲﾙをﾒｰﾙの区切りで上限より小さいﾌｧｲﾙに分けてください。"));
}

TEST_F(ReadingTest, EverySortKeepsTheCaretOnTheSameMail) {
  // Load order, dates, senders and subjects all disagree.
  std::vector<TestMail> mails;
  const struct {
    const char* from;
    const char* subject;
    int day;
  } rows[] = {{"mika@example.jp", "Re: bravo", 3},
              {"aki@example.jp", "delta", 1},
              {"zen@example.jp", "alpha", 4},
              {"kei@example.jp", "charlie", 2}};
  for (const auto& row : rows) {
    // The sort expectations below show that the number given to NumberedMail orders the dates:
    // alpha (4) is newest and delta (1) is oldest.
    TestMail mail = NumberedMail(row.day);
    mail.from = QString::fromLatin1(row.from);
    mail.subject = QString::fromLatin1(row.subject);
    mails.push_back(mail);
  }
  home().AddMails(kKeep, mails);
  Start();
  // Index 3 in load order is the fourth row, charlie. It is not first under any sort, so the caret
  // has to move with it.
  OpenFolder(kKeep, 3);  // charlie
  ASSERT_TRUE(CaretLine(frame()).endsWith(QStringLiteral("charlie")));

  // Each entry holds a command, the MailSortType value it must store in the settings, and the
  // subject expected on row 0. For example, sender ascending puts aki (delta) first and descending
  // puts zen (alpha) first.
  const struct {
    int id;
    int type;
    const char* first_subject;
  } sorts[] = {{kCmdSortNewestFirst, 4, "alpha"},     {kCmdSortOldestFirst, 1, "delta"},
               {kCmdSortSenderAscending, 2, "delta"}, {kCmdSortSenderDescending, 5, "alpha"},
               {kCmdSortSubject, 3, "alpha"},         {kCmdSortLoadOrder, 0, "Re: bravo"}};
  for (const auto& sort : sorts) {
    SCOPED_TRACE(sort.id);
    ASSERT_TRUE(Run(sort.id));
    EXPECT_TRUE(CaretLine(frame()).endsWith(QStringLiteral("charlie")));
    EXPECT_TRUE(MailListLines(frame()).at(0).endsWith(QString::fromLatin1(sort.first_subject)));
    EXPECT_EQ(app->settings().MailSortType(), sort.type);
    // The sort actions act as one group: after each run, only the chosen one is checked.
    for (const auto& other : sorts) {
      EXPECT_EQ(frame().commands().Action(other.id)->isChecked(), other.id == sort.id);
    }
  }
}

// A folder of two long mails, the first one shown.
class ReadStepTest : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    // Two mails, each long enough that the body pane scrolls (the second NumberedMail argument).
    // The tests below rely on paging inside one mail before moving to the next.
    home().AddMails(kKeep, {NumberedMail(1, 120), NumberedMail(2, 120)});
    Start();
    OpenFolder(kKeep, 0);
  }
  QScrollBar& Bar() { return *frame().body()->verticalScrollBar(); }
  int Page() {
    return LinesPerPage(frame().body()->viewport()->height(), frame().list_font().pixel_height);
  }
};

TEST_F(ReadStepTest, ReadForwardPagesThroughAMailThenShowsTheNext) {
  // More than one line per page, so a page step can be told apart from a single-line step.
  ASSERT_GT(Page(), 1);
  int steps = 0;
  // Pages forward until the end of the first mail is visible. Each step must advance one page,
  // capped at the maximum, without leaving row 0.
  while (Bar().value() < Bar().maximum()) {
    const int before = Bar().value();
    ASSERT_TRUE(Run(kCmdReadForward));
    ASSERT_EQ(frame().CaretRow(), 0);
    EXPECT_EQ(Bar().value(), std::min(before + Page(), Bar().maximum()));
    // Stops the loop if the value never reaches the maximum.
    ASSERT_LT(++steps, 100);
  }
  // The end is visible: the next step shows the next mail.
  ASSERT_TRUE(Run(kCmdReadForward));
  EXPECT_EQ(frame().CaretRow(), 1);
  EXPECT_TRUE(frame().body()->toPlainText().contains(QString::fromUtf8("本文2の1行目")));

  // On the last page of the last mail nothing happens.
  Bar().setValue(Bar().maximum());
  const QString shown = frame().body()->toPlainText();
  ASSERT_TRUE(Run(kCmdReadForward));
  EXPECT_EQ(frame().CaretRow(), 1);
  EXPECT_EQ(Bar().value(), Bar().maximum());
  EXPECT_EQ(frame().body()->toPlainText(), shown);

  // Backward: a page up, then at the top the previous mail.
  const int before = Bar().value();
  ASSERT_TRUE(Run(kCmdReadBackward));
  // A page up, floored at 0. For example, a value of 5 with a page of 8 goes to 0.
  EXPECT_EQ(Bar().value(), std::max(0, before - Page()));
  Bar().setValue(0);
  // At the top of the second mail, a backward step shows the previous mail instead of scrolling.
  ASSERT_TRUE(Run(kCmdReadBackward));
  EXPECT_EQ(frame().CaretRow(), 0);
}

TEST_F(ReadStepTest, ABodyShorterThanFourLinesStepsOneLine) {
  auto* splitter = frame().findChild<QSplitter*>(QStringLiteral("outer_splitter"));
  ASSERT_NE(splitter, nullptr);
  const int total = splitter->sizes()[0] + splitter->sizes()[1];
  // Keeps the splitter's total and gives its second pane only 45 pixels, shrinking the body.
  splitter->setSizes({total - 45, 45});
  // Lets the new sizes reach the layout before the viewport height is measured.
  ProcessPostedEvents();
  ASSERT_LT(frame().body()->viewport()->height() / frame().list_font().pixel_height, 4);
  // With fewer than four lines visible, each forward step scrolls exactly one line: 1, then 2,
  // then 3.
  for (int step = 1; step <= 3; ++step) {
    ASSERT_TRUE(Run(kCmdReadForward));
    EXPECT_EQ(Bar().value(), step);
  }
  // 47/12 gives 3 whole lines and 48/12 gives 4, both stepping one line. 60/12 gives 5 lines and
  // steps two.
  EXPECT_EQ(LinesPerPage(47, 12), 1);
  EXPECT_EQ(LinesPerPage(48, 12), 1);
  EXPECT_EQ(LinesPerPage(60, 12), 2);
}

TEST_F(ReadingTest, AShownMailStartsAtItsFromLine) {
  TestMail mail = NumberedMail(1, 80);
  for (int i = 0; i < 30; ++i) {
    mail.leading_headers << QStringLiteral("Received: from relay%1.example.jp").arg(i);
  }
  home().AddMails(kKeep, {mail});
  Start();
  OpenFolder(kKeep);
  // Scrolled past the 30 Received lines added before it, so the pane opens on the From line.
  EXPECT_EQ(frame().body()->verticalScrollBar()->value(), 30);
}

TEST_F(ReadingTest, TheBodyShowsEveryCharacterAndACharsetCanBeChosen) {
  // Base64 text: UTF-8 with characters CP932 lacks, and EUC-JP under a wrong label.
  TestMail utf8 = NumberedMail(1);
  utf8.extra_headers = {QStringLiteral("MIME-Version: 1.0"),
                        QStringLiteral("Content-Type: text/plain; charset=UTF-8"),
                        QStringLiteral("Content-Transfer-Encoding: base64")};
  // Base64 output is plain ASCII, so it passes through a Latin-1 QString unchanged.
  utf8.body = {QString::fromLatin1(QString::fromUtf8("Café 한국어 😀 会議\n").toUtf8().toBase64())};
  TestMail euc = NumberedMail(2);
  euc.extra_headers = {QStringLiteral("Content-Type: text/plain; charset=Shift_JIS"),
                       QStringLiteral("Content-Transfer-Encoding: base64")};
  euc.body = {QString::fromLatin1(
      QByteArray("\xB2\xF1\xB5\xC4\xA4\xCF\xCC\xC0\xC6\xFC\xA4\xC7\xA4\xB9\n").toBase64())};
  home().AddMails(kKeep, {utf8, euc});
  Start();
  OpenFolder(kKeep, 0);
  const auto body = [this] { return frame().body()->toPlainText(); };
  // On failure, the shown body is printed to help the diagnosis.
  EXPECT_TRUE(body().contains(QString::fromUtf8("Café 한국어 😀 会議"))) << body().toStdString();

  OpenFolder(kInbox);
  // The inbox open in between makes this a real open of the second mail.
  OpenFolder(kKeep, 1);
  const QString right = QString::fromUtf8("会議は明日です");
  // Decoded with its wrong label, the second body lacks the expected text.
  EXPECT_FALSE(body().contains(right));
  // The unique_ptr deletes the popup menu when the test ends.
  std::unique_ptr<QMenu> popup(BuildPopupMenu(kBodyPopupMenu, frame()));
  const QMenu* charsets = popup->findChild<QMenu*>(QStringLiteral("charset_menu"));
  ASSERT_NE(charsets, nullptr);
  EXPECT_EQ(charsets->title(), QString::fromUtf8("文字ｺｰﾄﾞ"));
  const int euc_jp = kCmdBodyCharsetFirst + 3;
  QAction* choice = frame().commands().Action(euc_jp);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->text(), QStringLiteral("EUC-JP"));
  // The submenu holds the same QAction object that the command table returns.
  EXPECT_TRUE(charsets->actions().contains(choice));

  ASSERT_TRUE(Run(euc_jp));
  EXPECT_TRUE(body().contains(right)) << body().toStdString();
  // The check mark is read only after an explicit refresh of the command states.
  frame().RefreshCommandStates();
  EXPECT_TRUE(choice->isChecked());
  ASSERT_TRUE(Run(kCmdBodyCharsetFirst));  // back to what the mail says
  EXPECT_FALSE(body().contains(right));
}

TEST_F(ReadingTest, NextAndPreviousFollowTheirRules) {
  // A colon in the folder name does not cut the title when the next mail is shown.
  const QString folder = QStringLiteral("to:do");
  home().AddMails(folder, {NumberedMail(1), NumberedMail(2)});
  Start();
  OpenFolder(folder, 0);
  EXPECT_FALSE(Run(kCmdPreviousMail));
  ASSERT_TRUE(Run(kCmdNextMail));
  EXPECT_EQ(frame().CaretRow(), 1);
  EXPECT_FALSE(Run(kCmdNextMail));
  ASSERT_TRUE(Run(kCmdPreviousMail));
  EXPECT_EQ(frame().CaretRow(), 0);
  // The full folder name, colon included, comes before " : " and the subject.
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - to:do[2]通 : 件名01"));
}

TEST_F(ReadingTest, TheHeaderFilterAppliesAtOnce) {
  TestMail mail = NumberedMail(1);
  mail.extra_headers = {QStringLiteral("Received: from relay.example.jp"),
                        QStringLiteral("  by mx.example.jp; Thu, 1 Jan 1998"),
                        QStringLiteral("X-Mailer: Mirl3")};
  home().AddMails(kKeep, {mail});
  Start();
  OpenFolder(kKeep);
  const auto body = [this] { return frame().body()->toPlainText(); };
  ASSERT_TRUE(body().contains(QStringLiteral("Received: from relay")));
  ASSERT_TRUE(body().contains(QStringLiteral("X-Mailer")));

  // Received (entry 9) and the other fields off.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    // Received is shown by default.
    EXPECT_TRUE(IsChecked(dialog, "entry_9"));
    SetChecked(dialog, "entry_9", false);
    SetChecked(dialog, "others", false);
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdHeaderFilter));
  EXPECT_FALSE(body().contains(QStringLiteral("Received")));
  EXPECT_FALSE(body().contains(QStringLiteral("mx.example.jp")));
  EXPECT_FALSE(body().contains(QStringLiteral("X-Mailer")));
  // Only Received and the other fields were turned off, so Subject remains.
  EXPECT_TRUE(body().contains(QStringLiteral("Subject: ")));
  // The app's filter changes as soon as OK is pressed, not only at exit.
  EXPECT_FALSE(app->header_filter().show_entry(9));

  // Hiding every field disables the rest of the dialog and starts the pane at the body.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetChecked(dialog, "hide_all", true);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("entry_0"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("others"))->isEnabled());
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdHeaderFilter));
  // No header line is left above the body text.
  EXPECT_TRUE(body().startsWith(QString::fromUtf8("本文1の1行目")));

  // Cancel changes nothing; the filter reaches the settings at exit.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetChecked(dialog, "hide_all", false);
    Click(dialog, "cancel");
  });
  ASSERT_TRUE(Run(kCmdHeaderFilter));
  // Cancel discarded the unchecking of hide_all, so the filter still hides every field.
  EXPECT_TRUE(app->header_filter().hide_all());
  // Every queued dialog step was used.
  EXPECT_TRUE(prompt_.ScriptDone());
}

}  // namespace
}  // namespace mirl::testing
