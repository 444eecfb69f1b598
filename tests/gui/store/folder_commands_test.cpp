// The folder commands: the folder list, new/rename/delete/clear, and mail moved between
// folders by delete, the selection box and the "送る" menu.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QMenu>

#include "core/store/index_entry.h"
#include "gui/app/app_resources.h"
#include "gui/app/body_edit.h"
#include "gui/app/main_menu.h"
#include "gui/store/store_resources.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// The stored names of the four system folders; the tests below compare folder list rows, selection
// box items and window titles against them.
const QString kInbox = QString::fromUtf8("受信ﾄﾚｲ");
const QString kTrash = QString::fromUtf8("ごみ箱");
const QString kKeep = QString::fromUtf8("保管ﾄﾚｲ");
const QString kOutbox = QString::fromUtf8("送信ﾄﾚｲ");

using FolderCommandsTest = MailWindowTest;

// Reads every row of the folder list from the top, so a test can compare the whole order in one
// step.
QStringList FolderRows(MainFrame& frame) {
  QStringList rows;
  for (int row = 0; row < frame.folder_list()->count(); ++row)
    rows << frame.folder_list()->item(row)->text();
  return rows;
}

// Reads only the list items of the selection box; the text typed into its edit field is not
// included.
QStringList BoxItems(MainFrame& frame) {
  QStringList items;
  for (int i = 0; i < frame.folder_box()->count(); ++i) items << frame.folder_box()->itemText(i);
  return items;
}

// User folders come after the four system folders, with "AAA" and "zz" before the kanji name. The
// box leaves out the trash and the outbox but keeps the inbox and user folders.
TEST_F(FolderCommandsTest, TheListHoldsTheSystemFoldersFirstAndTheBoxNoTrashOrOutbox) {
  home().AddFolders({QStringLiteral("AAA"), QString::fromUtf8("案件"), QStringLiteral("zz")});
  Start();
  EXPECT_EQ(FolderRows(frame()), (QStringList{kInbox, kTrash, kKeep, kOutbox, QStringLiteral("AAA"),
                                              QStringLiteral("zz"), QString::fromUtf8("案件")}));
  // After start-up the inbox, row 0, is the one shown.
  EXPECT_EQ(frame().folder_list()->currentRow(), 0);
  EXPECT_FALSE(BoxItems(frame()).contains(kTrash));
  EXPECT_FALSE(BoxItems(frame()).contains(kOutbox));
  EXPECT_TRUE(BoxItems(frame()).contains(kInbox));
  EXPECT_TRUE(BoxItems(frame()).contains(QString::fromUtf8("案件")));
  // Rows are the list font's height + 1.
  EXPECT_EQ(frame().folder_list()->visualItemRect(frame().folder_list()->item(0)).height(),
            frame().list_font().pixel_height + 1);
}

// A file under FORDER whose name holds "é" is not listed, not even under the replaced name "caf〓".
// It is reported once, in a message ending with the file's own name.
TEST_F(FolderCommandsTest, FilesWithoutAFolderNameAreLeftOutAndNamedOnce) {
  home().AddFolders({QStringLiteral("Work")});
  QFile odd(home().path() + QString::fromUtf8("/FORDER/café"));
  ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
  odd.close();
  Start();
  EXPECT_FALSE(FolderRows(frame()).contains(QString::fromUtf8("caf〓")));
  EXPECT_TRUE(FolderRows(frame()).contains(QStringLiteral("Work")));
  ASSERT_EQ(prompt_.MessageTexts().size(), 1u);
  EXPECT_TRUE(prompt_.MessageTexts()[0].endsWith(QString::fromUtf8("\ncafé")));
  // Rebuilding the folder list meets the same file again, but the message count stays at 1, so
  // each name is reported only once.
  frame().messages().Send(UM_REFRESH_FOLDERS);
  EXPECT_EQ(prompt_.MessageTexts().size(), 1u);
}

// The trash starts with mail 9 and the keep folder with mails 1 to 3. Opening mail index 1
// (subject 02) marks it read, and deleting it leaves 01, 03 and puts 02 after 09 in the trash,
// read mark included. The caret stays on row 1, now mail 03, and the title shows it.
TEST_F(FolderCommandsTest, DeletingMovesMailToTheEndOfTheTrashWithItsMarksAndIsFinalThere) {
  home().AddMails(kTrash, {NumberedMail(9)});
  home().AddMails(kKeep, {NumberedMail(1), NumberedMail(2), NumberedMail(3)});
  Start();
  OpenFolder(kKeep, 1);  // shown, so read
  ASSERT_TRUE(Run(kCmdDeleteMails));
  EXPECT_EQ(home().Subjects(kKeep),
            (QStringList{QString::fromUtf8("件名01"), QString::fromUtf8("件名03")}));
  EXPECT_EQ(home().Subjects(kTrash),
            (QStringList{QString::fromUtf8("件名09"), QString::fromUtf8("件名02")}));
  EXPECT_EQ(home().Marks(kTrash)[1] & store::kReadMark, store::kReadMark);
  EXPECT_EQ(MailListLines(frame()).size(), 2);
  EXPECT_EQ(frame().CaretRow(), 1);
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 保管ﾄﾚｲ[2]通 : 件名03"));

  // Several at once, the last one included.
  frame().mail_list()->selectAll();
  // With every row selected, both remaining mails go, so the trash holds 4. Once the list is empty
  // the command is disabled and Run returns false.
  ASSERT_TRUE(Run(kCmdDeleteMails));
  EXPECT_EQ(home().Count(kKeep), 0);
  EXPECT_EQ(home().Count(kTrash), 4);
  EXPECT_TRUE(MailListLines(frame()).isEmpty());
  EXPECT_FALSE(Run(kCmdDeleteMails));

  // In the trash itself deletion removes the mail for good: mail 09 at index 0 goes, 4 becomes 3,
  // and 02 moves to the front.
  OpenFolder(kTrash, 0);
  ASSERT_TRUE(Run(kCmdDeleteMails));
  EXPECT_EQ(home().Count(kTrash), 3);
  EXPECT_EQ(home().Subjects(kTrash).first(), QString::fromUtf8("件名02"));
}

// A name typed into the box that is not yet a folder is created without any prompt. The mail on
// row 0 moves there, the new name joins both the list and the box and stays as the box text, and
// the caret stays on row 0.
TEST_F(FolderCommandsTest, MovingIntoATypedNameCreatesTheFolder) {
  home().AddMails(kInbox, {NumberedMail(1), NumberedMail(2)});
  Start();
  frame().folder_box()->setEditText(QString::fromUtf8("取引先"));
  frame().SelectMailRow(0);
  ASSERT_TRUE(Run(kCmdMoveToFolder));
  EXPECT_TRUE(prompt_.calls().empty());
  EXPECT_EQ(home().Subjects(QString::fromUtf8("取引先")), QStringList{QString::fromUtf8("件名01")});
  EXPECT_EQ(home().Count(kInbox), 1);
  EXPECT_TRUE(FolderRows(frame()).contains(QString::fromUtf8("取引先")));
  EXPECT_TRUE(BoxItems(frame()).contains(QString::fromUtf8("取引先")));
  EXPECT_EQ(frame().folder_box()->currentText(), QString::fromUtf8("取引先"));
  EXPECT_EQ(frame().CaretRow(), 0);
}

// Each refused target (empty, 129 characters against the 128 limit, the outbox, and the folder
// being shown) leaves the command enabled, shows exactly one message and moves nothing.
TEST_F(FolderCommandsTest, MoveRefusalsLeaveTheMailWhereItIs) {
  home().AddMails(kInbox, {NumberedMail(1)});
  Start();
  const struct {
    QString target;
    const char* message;
  } cases[] = {
      {QString(), "保存ﾌｫﾙﾀﾞが指定されていません。"},
      {QString(129, u'a'), "ﾌｫﾙﾀﾞ名は 128 文字以内で入力してください。"},
      {kOutbox, "送信ﾄﾚｲには保存できません。"},
      {kInbox, "表示ﾌｫﾙﾀﾞには保存できません。"},
  };
  for (const auto& c : cases) {
    // Names the case in any failure that follows, since every case runs in the same test.
    SCOPED_TRACE(c.message);
    // Clears the calls so MessageTexts holds only the message from this round.
    prompt_.ClearCalls();
    frame().folder_box()->setEditText(c.target);
    ASSERT_TRUE(Run(kCmdMoveToFolder));
    EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{QString::fromUtf8(c.message)});
    EXPECT_EQ(home().Count(kInbox), 1);
  }
}

// Fifty user folders exist, f00 to f49, and f01 is renamed to "f01&co", which still sorts second.
// The send-to menu holds a new-folder entry, the inbox and the keep folder, then only the first 48
// user folders. The trash and the outbox are not in it.
TEST_F(FolderCommandsTest, SendToListsTheFirst48UserFoldersAndMovesThere) {
  QStringList folders;
  for (int i = 0; i < 50; ++i) folders << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
  folders[1] = QStringLiteral("f01&co");
  home().AddFolders(folders);
  home().AddMails(kInbox, {NumberedMail(1), NumberedMail(2)});
  Start();

  QMenu* popup = frame().PopupMenu(kMailPopupMenu);
  auto* send_to = popup->findChild<QMenu*>(QStringLiteral("send_to_menu"));
  ASSERT_NE(send_to, nullptr);
  QStringList entries;
  for (QAction* action : send_to->actions()) {
    if (!action->isSeparator()) entries << action->text();
  }
  // 3 fixed entries plus 48 user folders means f48 and f49 are left out.
  ASSERT_EQ(entries.size(), 3 + 48);
  EXPECT_EQ(entries.mid(0, 3), (QStringList{QString::fromUtf8("新規ﾌｫﾙﾀﾞ..."), kInbox, kKeep}));
  EXPECT_EQ(entries[3], QStringLiteral("f00"));
  // The "&" is doubled so Qt shows it as a character and does not take it as a shortcut mark.
  EXPECT_EQ(entries[4], QStringLiteral("f01&&co"));  // shown with its "&", not as a mnemonic
  EXPECT_EQ(entries.last(), QStringLiteral("f47"));
  // The command id grows by one per folder list row. f02 is row 6 with id 32807, so f47 at row 51
  // gets 32807 + 45 = 32852.
  EXPECT_EQ(send_to->actions().last()->objectName(), QStringLiteral("cmd_32852"));

  // f02 is folder list row 6: id 32807. The box gets its text back afterwards.
  frame().folder_box()->setEditText(QStringLiteral("f10"));
  // Row 1 is mail 02. Sending it to f02 must not leave "f02" in the box, where "f10" was typed.
  frame().SelectMailRow(1);
  ASSERT_TRUE(Run(kCmdSendToUserFirst + 2));
  EXPECT_EQ(home().Subjects(QStringLiteral("f02")), QStringList{QString::fromUtf8("件名02")});
  EXPECT_EQ(frame().folder_box()->currentText(), QStringLiteral("f10"));
  // The keep entry moves the remaining mail 01, which empties the inbox.
  ASSERT_TRUE(Run(kCmdSendToKeep));
  EXPECT_EQ(home().Count(kKeep), 1);
  EXPECT_EQ(home().Count(kInbox), 0);

  // With the mail list empty every entry is disabled.
  popup = frame().PopupMenu(kMailPopupMenu);
  // Only the popup's top-level actions are checked here.
  for (QAction* action : popup->actions()) EXPECT_FALSE(action->isEnabled());
}

// The first step's 129-character name is refused and the dialog stays open for the second step.
// "WORK" is then refused because "Work" exists, which makes the name check case-blind, and that
// second refusal carries the exclamation icon.
TEST_F(FolderCommandsTest, NewFolderChecksItsName) {
  home().AddFolders({QStringLiteral("Work")});
  Start();
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "folder_name", QString(129, u'x'));
    Click(dialog, "ok");  // refused, the dialog stays
  });
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "folder_name", QStringLiteral("WORK"));
    Click(dialog, "ok");
  });
  // The run ends after the second step because the dialog finishes; with no third step queued, the
  // prompt would otherwise throw.
  ASSERT_TRUE(Run(kCmdNewFolder));
  EXPECT_EQ(prompt_.MessageTexts(),
            (std::vector<QString>{QString::fromUtf8("ﾌｫﾙﾀﾞ名は 128 文字以内で入力してください。"),
                                  QString::fromUtf8("指定されたﾌｫﾙﾀﾞ(WORK)は既に存在します。")}));
  EXPECT_EQ(prompt_.calls()[1].icon, MessageIcon::kExclamation);
  EXPECT_FALSE(home().HasFolder(QStringLiteral("WORK")));

  // A free name is created and listed. Creating a folder does not switch the shown folder away
  // from the inbox.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "folder_name", QString::fromUtf8("新しい箱"));
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdNewFolder));
  EXPECT_TRUE(FolderRows(frame()).contains(QString::fromUtf8("新しい箱")));
  EXPECT_EQ(frame().folder_list()->currentRow(), 0);  // the shown folder does not change
}

// The folder to rename is chosen through a file-name prompt holding its path under FORDER.
// Renaming it to a name that differs only in case shows no message and changes nothing on disk.
TEST_F(FolderCommandsTest, RenamingToTheSameNameInOtherCaseDoesNothing) {
  home().AddMails(QStringLiteral("Work"), {NumberedMail(1)});
  Start();
  OpenFolder(QStringLiteral("Work"));
  const QString folder_dir = home().path() + QStringLiteral("/FORDER/");
  prompt_.QueueFileName(folder_dir + QStringLiteral("Work"));
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "folder_name", QStringLiteral("WORK"));
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdRenameFolder));
  EXPECT_TRUE(prompt_.MessageTexts().empty());
  EXPECT_TRUE(home().HasFolder(QStringLiteral("Work")));
  EXPECT_FALSE(home().HasFolder(QStringLiteral("WORK")));
  EXPECT_EQ(MailListLines(frame()).size(), 1);

  // A real rename of the shown folder reopens it under the new name.
  prompt_.QueueFileName(folder_dir + QStringLiteral("Work"));
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "folder_name", QString::fromUtf8("仕事"));
    Click(dialog, "ok");
  });
  // A real rename of the shown folder keeps it shown: the title and the current row follow the new
  // name, and the mail count stays 1.
  ASSERT_TRUE(Run(kCmdRenameFolder));
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 仕事[1]通 : 件名01"));
  EXPECT_EQ(frame().folder_list()->currentItem()->text(), QString::fromUtf8("仕事"));

  // System folders keep their names.
  prompt_.ClearCalls();
  prompt_.QueueFileName(folder_dir + kInbox);
  // No dialog step is queued, so the refusal must come before the name dialog opens.
  ASSERT_TRUE(Run(kCmdRenameFolder));
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("ｼｽﾃﾑ定義のﾌｫﾙﾀﾞ(受信ﾄﾚｲ)は変更できません。")});
}

// Folder changes that fail on the disk say so instead of passing in silence: here the
// files are in the way (a directory where the folder or its new index would go).
TEST_F(FolderCommandsTest, RenameDeleteAndClearThatFailSaySo) {
  // "blocked" is a directory with something inside, so it cannot be removed as a folder file.
  // "IDX/new.IDX" is such a directory too, so "kept" cannot take the name "new".
  home().AddMails(QStringLiteral("kept"), {NumberedMail(1)});
  const QString root = home().path();
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("FORDER/blocked/inside")));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("IDX/new.IDX/inside")));
  Start();
  const QString folder_dir = root + QStringLiteral("/FORDER/");

  prompt_.QueueFileName(folder_dir + QStringLiteral("kept"));
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "folder_name", QStringLiteral("new"));
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdRenameFolder));
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ﾌｫﾙﾀﾞ(kept)の名前を変更できませんでした。"));
  // The failed rename leaves "kept" and its one mail in place.
  EXPECT_EQ(home().Count(QStringLiteral("kept")), 1);

  prompt_.QueueFileName(folder_dir + QStringLiteral("blocked"));
  prompt_.QueueAnswer(MessageAnswer::kYes);
  ASSERT_TRUE(Run(kCmdDeleteFolder));
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ﾌｫﾙﾀﾞ(blocked)を削除できませんでした。"));

  prompt_.QueueFileName(folder_dir + QStringLiteral("blocked"));
  prompt_.QueueAnswer(MessageAnswer::kYes);
  ASSERT_TRUE(Run(kCmdClearFolder));
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ﾌｫﾙﾀﾞ(blocked)内のﾒｰﾙをｸﾘｱできませんでした。"));
  // Every queued file name, answer and dialog step was used, so each command asked exactly what
  // the script expected.
  EXPECT_TRUE(prompt_.ScriptDone());
}

// Clearing the shown keep folder asks first. calls()[0] is the file-name prompt and calls()[1] is
// the question.
TEST_F(FolderCommandsTest, ClearingTheShownFolderLeavesItShownAndEmpty) {
  home().AddMails(kKeep, {NumberedMail(1), NumberedMail(2)});
  Start();
  OpenFolder(kKeep);
  prompt_.QueueFileName(home().path() + QStringLiteral("/FORDER/") + kKeep);
  prompt_.QueueAnswer(MessageAnswer::kYes);
  ASSERT_TRUE(Run(kCmdClearFolder));
  EXPECT_EQ(prompt_.calls()[1].text,
            QString::fromUtf8("ﾌｫﾙﾀﾞ(保管ﾄﾚｲ)内のﾒｰﾙをｸﾘｱします。\nよろしいですか。"));
  EXPECT_EQ(prompt_.calls()[1].icon, MessageIcon::kQuestion);
  // The folder stays shown, now empty: no mail lines, a count of 0 in the title and no body text.
  EXPECT_EQ(home().Count(kKeep), 0);
  EXPECT_TRUE(MailListLines(frame()).isEmpty());
  EXPECT_EQ(frame().folder_list()->currentItem()->text(), kKeep);
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 保管ﾄﾚｲ[0]通"));
  EXPECT_TRUE(frame().body()->toPlainText().isEmpty());
}

TEST_F(FolderCommandsTest, DeletingAFolderAsksAndShowsTheInboxWhenItWasShown) {
  home().AddMails(QStringLiteral("old"), {NumberedMail(1)});
  home().AddMails(kTrash, {NumberedMail(2)});
  Start();
  OpenFolder(QStringLiteral("old"));
  const QString folder_dir = home().path() + QStringLiteral("/FORDER/");

  // A system folder is refused before any question, so no answer is queued for it.
  prompt_.QueueFileName(folder_dir + kTrash);
  ASSERT_TRUE(Run(kCmdDeleteFolder));
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ｼｽﾃﾑ定義のﾌｫﾙﾀﾞ(ごみ箱)は削除できません。"));

  prompt_.QueueFileName(folder_dir + QStringLiteral("old"));
  // "No" leaves the folder in place.
  prompt_.QueueAnswer(MessageAnswer::kNo);
  ASSERT_TRUE(Run(kCmdDeleteFolder));
  EXPECT_TRUE(home().HasFolder(QStringLiteral("old")));

  prompt_.QueueFileName(folder_dir + QStringLiteral("old"));
  prompt_.QueueAnswer(MessageAnswer::kYes);
  // "Yes" removes the folder and its row. Because it was the folder being shown, the inbox is
  // shown next, with 0 mails.
  ASSERT_TRUE(Run(kCmdDeleteFolder));
  EXPECT_FALSE(home().HasFolder(QStringLiteral("old")));
  EXPECT_FALSE(FolderRows(frame()).contains(QStringLiteral("old")));
  EXPECT_EQ(frame().windowTitle(), QString::fromUtf8("Mirl3 - 受信ﾄﾚｲ[0]通"));

  // Clearing the trash takes no file-name prompt, only the question.
  prompt_.QueueAnswer(MessageAnswer::kYes);
  ASSERT_TRUE(Run(kCmdClearTrash));
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ごみ箱内のﾒｰﾙをｸﾘｱします。\nよろしいですか。"));
  EXPECT_EQ(home().Count(kTrash), 0);
  EXPECT_TRUE(prompt_.ScriptDone());
}

}  // namespace
}  // namespace mirl::testing
