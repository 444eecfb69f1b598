// The main window itself: menus, toolbars, split style, fonts and colours, folder search,
// and a picture of it in both split styles and both toolbar sizes.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/body_edit.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_toolbars.h"
#include "gui/app/toolbar_tip.h"
#include "gui/store/store_resources.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// Folder name in half-width katakana; the tests that need a filled folder put their mails here and
// open it.
const QString kKeep = QString::fromUtf8("保管ﾄﾚｲ");

using MainWindowTest = MailWindowTest;

// Returns the menu bar's top-level action texts in bar order, mnemonic markers included, so titles
// are compared as "表示(&V)" and not "表示".
QStringList MenuTitles(QMenuBar& bar) {
  QStringList titles;
  for (QAction* action : bar.actions()) titles << action->text();
  return titles;
}

// Depth-first search through the menu and every submenu below it; returns the first action whose
// text matches exactly, or nullptr when none does.
QAction* FindMenuAction(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) return action;
    if (action->menu() != nullptr) {
      if (QAction* found = FindMenuAction(*action->menu(), text)) return found;
    }
  }
  return nullptr;
}

// Encodes a toolbar's layout as integers. A separator gives -1, an action named "cmd_<id>" gives
// that id (mid(4) drops the four-letter prefix, so "cmd_133" gives 133), and anything else, which
// is the folder box, gives 0.
std::vector<int> ButtonIds(QToolBar& bar) {
  std::vector<int> ids;
  for (QAction* action : bar.actions()) {
    if (action->isSeparator()) {
      ids.push_back(-1);
    } else if (action->objectName().startsWith(QStringLiteral("cmd_"))) {
      ids.push_back(action->objectName().mid(4).toInt());
    } else {
      ids.push_back(0);  // the folder box
    }
  }
  return ids;
}

// The menu bar holds the View menu and ends with Help, the sort command sits under View, and
// command states follow the open folder.
TEST_F(MainWindowTest, MenusCarryTheCommandTextsAndTheirRules) {
  home().AddMails(kKeep, {NumberedMail(1)});
  Start();
  QMenuBar& bar = *frame().menuBar();
  EXPECT_TRUE(MenuTitles(bar).contains(QString::fromUtf8("表示(&V)")));
  EXPECT_EQ(MenuTitles(bar).last(), QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
  QMenu* view = nullptr;
  for (QAction* action : bar.actions()) {
    if (action->text() == QString::fromUtf8("表示(&V)")) view = action->menu();
  }
  ASSERT_NE(view, nullptr);
  QAction* newest = FindMenuAction(*view, QString::fromUtf8("受信日時 新しい順(&N)"));
  ASSERT_NE(newest, nullptr);
  // Each action's object name carries its command id after "cmd_", the same scheme that ButtonIds
  // reads.
  EXPECT_EQ(newest->objectName(), QStringLiteral("cmd_32793"));
  ASSERT_NE(FindMenuAction(*view, QString::fromUtf8("小さいﾂｰﾙﾊﾞｰ(&T)")), nullptr);

  // Sorting needs an open folder; the inbox is open at start-up.
  frame().RefreshCommandStates();
  // States are read only after the explicit refresh, so they reflect the inbox that was opened at
  // start-up.
  EXPECT_TRUE(newest->isEnabled());
  // The two list-font commands act as a pair: the small one starts checked and the large one
  // unchecked.
  EXPECT_TRUE(frame().commands().Action(kCmdSmallListFont)->isChecked());
  EXPECT_FALSE(frame().commands().Action(kCmdLargeListFont)->isChecked());
  // Commands of parts that are not there are not offered.
  EXPECT_EQ(frame().commands().Action(32785), nullptr);

  // The folder pop-up: its folder commands; the body pop-up disabled on an empty folder.
  QMenu* folders = frame().PopupMenu(kFolderPopupMenu);
  // The "...", ellipsis included, is part of the action text and must match exactly.
  ASSERT_NE(FindMenuAction(*folders, QString::fromUtf8("新規作成(&N)...")), nullptr);
  for (QAction* action : frame().PopupMenu(kBodyPopupMenu)->actions()) {
    EXPECT_FALSE(action->isEnabled());
  }
}

// The toolbar size toggles between 16x15 and 32x30 icons, and a switch is all-or-nothing.
TEST_F(MainWindowTest, ToolbarsSwitchSizeAndAFailedSetChangesNothing) {
  Start();
  MainToolBars& bars = frame().toolbars();
  EXPECT_EQ(bars.main_bar()->iconSize(), QSize(16, 15));
  // The small second bar: 133 and then the folder box, 240 pixels wide.
  const std::vector<int> second = ButtonIds(*bars.second_bar());
  // Guards the size()-2 index below so it cannot underflow on a short bar.
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ(second[second.size() - 2], 133);
  EXPECT_EQ(second.back(), 0);
  EXPECT_EQ(frame().folder_box()->width(), 240);
  const std::vector<int> main_small = ButtonIds(*bars.main_bar());
  EXPECT_EQ(main_small.back(), kCmdNextMail);

  // The large set is stored as ToolBarType 1 and doubles the icon size to 32x30.
  ASSERT_TRUE(Run(kCmdLargeToolBar));
  EXPECT_EQ(app->settings().ToolBarType(), 1);
  EXPECT_EQ(bars.main_bar()->iconSize(), QSize(32, 30));
  EXPECT_TRUE(frame().commands().Action(kCmdLargeToolBar)->isChecked());
  // The large set moves the settings button behind the folder box.
  // (Which buttons follow it depends on the commands registered, e.g. 112 once sending exists.)
  const std::vector<int> second_large = ButtonIds(*bars.second_bar());
  // Both iterators point into the same vector, so comparing them compares positions. If the box
  // were missing, box_at would equal end() and the EXPECT_LT below would fail.
  const auto box_at = std::find(second_large.begin(), second_large.end(), 0);
  const auto settings_at = std::find(second_large.begin(), second_large.end(), 102);
  EXPECT_NE(settings_at, second_large.end());
  EXPECT_LT(box_at, settings_at);
  // In the small set, the settings button appears exactly once, on the main bar.
  EXPECT_EQ(std::count(main_small.begin(), main_small.end(), 102), 1);

  // A set whose images cannot be made leaves the bars and the setting as they were.
  const std::vector<int> before = ButtonIds(*bars.main_bar());
  // Every image now comes back null, so building the small set must fail.
  bars.set_image_source([](int, bool) { return QPixmap(); });
  // The command itself still runs; the refused switch shows only in the unchanged state checked
  // below.
  ASSERT_TRUE(Run(kCmdSmallToolBar));
  EXPECT_EQ(app->settings().ToolBarType(), 1);
  EXPECT_EQ(bars.main_bar()->iconSize(), QSize(32, 30));
  EXPECT_EQ(ButtonIds(*bars.main_bar()), before);
  EXPECT_TRUE(frame().commands().Action(kCmdLargeToolBar)->isChecked());
}

TEST_F(MainWindowTest, ToolbarTipsShowThePartAfterTheLineBreak) {
  // TipText keeps what follows the line break, and returns the whole text when there is none.
  EXPECT_EQ(ToolbarTip::TipText(QString::fromUtf8("次のﾒｰﾙ\n次へ")), QString::fromUtf8("次へ"));
  EXPECT_EQ(ToolbarTip::TipText(QString::fromUtf8("次のﾒｰﾙ")), QString::fromUtf8("次のﾒｰﾙ"));

  home().AddMails(kKeep, {NumberedMail(1)});
  Start();
  frame().activateWindow();
  // The hover is simulated only after the window is really active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  QToolBar& bar = *frame().toolbars().main_bar();
  QWidget* button = bar.widgetForAction(frame().commands().Action(kCmdDeleteMails));
  ASSERT_NE(button, nullptr);
  QTest::mouseMove(button, button->rect().center());
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return frame().toolbars().tip().ShownTip() != nullptr; }, 5000));
  QWidget* tip = frame().toolbars().tip().ShownTip();
  const QPoint pointer = button->mapToGlobal(button->rect().center());
  // The tip appears 20 pixels below the pointer, at the same x.
  EXPECT_EQ(tip->pos(), pointer + QPoint(0, 20));
  EXPECT_EQ(tip->palette().color(QPalette::Window).isValid(), true);
  // Leaving the buttons hides it.
  QTest::mouseMove(frame().body()->viewport(), QPoint(5, 5));
  EXPECT_EQ(frame().toolbars().tip().ShownTip(), nullptr);
}

// Choosing a split style records it for the next start and leaves the running window alone.
TEST_F(MainWindowTest, TheSplitStyleWaitsForTheNextStart) {
  Start();
  auto* splitter = frame().findChild<QSplitter*>(QStringLiteral("outer_splitter"));
  const Qt::Orientation running = splitter->orientation();
  // Queued dialog steps answer dialogs in the order they open. Style 2 starts checked, which
  // matches the running frame type 1, and style 1 is then picked.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_TRUE(IsChecked(dialog, "split_style_2"));
    SetChecked(dialog, "split_style_1", true);
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdSplitStyle));
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{
                QString::fromUtf8("変更した分割ｽﾀｲﾙの設定は\n次回起動時より有効になります。")});
  // Only NextFrameType changes: FrameType, the frame and the splitter orientation keep their
  // start-up value of 1.
  EXPECT_EQ(app->settings().NextFrameType(), 0);
  EXPECT_EQ(app->settings().FrameType(), 1);
  EXPECT_EQ(frame().frame_type(), 1);
  EXPECT_EQ(splitter->orientation(), running);
  ASSERT_TRUE(frame().close());
  // Closing the window writes the settings, so the pending style also reaches the stored copy.
  EXPECT_EQ(StoredSettings()->NextFrameType(), 0);
}

// The list rows are one pixel taller than the font's pixel height: 14 gives 15 for the large font,
// and the small font's 12 gives 13.
TEST_F(MainWindowTest, ListFontsChangeTheRowHeight) {
  home().AddMails(kKeep, {NumberedMail(1), NumberedMail(2)});
  Start();
  OpenFolder(kKeep);
  ASSERT_TRUE(Run(kCmdLargeListFont));
  EXPECT_EQ(app->settings().ReaderDispFont(), 1);
  EXPECT_EQ(frame().list_font().pixel_height, 14);
  QListWidget& folders = *frame().folder_list();
  EXPECT_EQ(folders.visualItemRect(folders.item(0)).height(), 15);
  QListView& mails = *frame().mail_list();
  // Row 1 is the second of the two mails.
  EXPECT_EQ(mails.visualRect(mails.model()->index(1, 0)).height(), 15);
  ASSERT_TRUE(Run(kCmdSmallListFont));
  EXPECT_EQ(mails.visualRect(mails.model()->index(1, 0)).height(), 13);
}

TEST_F(MainWindowTest, BodyFontAndColoursAreChosenAndApplied) {
  Start();
  const QString face = frame().body()->font().family();
  // Five steps, used in order: the font dialog asks for the background colour, a picker chooses
  // it, the font dialog asks for the text colour, a second picker chooses it, and finally the font
  // dialog's OK.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("face"))->currentText(),
              QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("size"))->currentText(),
              QStringLiteral("9"));
    dialog.findChild<QComboBox*>(QStringLiteral("size"))->setCurrentText(QStringLiteral("12"));
    Click(dialog, "back_color");
  });
  prompt_.QueueDialogStep([](QDialog& dialog) { Click(dialog, "color_1099"); });  // blue
  prompt_.QueueDialogStep([](QDialog& dialog) { Click(dialog, "text_color"); });
  prompt_.QueueDialogStep([](QDialog& dialog) { Click(dialog, "color_1102"); });  // white
  prompt_.QueueDialogStep([](QDialog& dialog) { Click(dialog, "ok"); });
  ASSERT_TRUE(Run(kCmdBodyFont));
  // Every queued step was used, so each dialog opened as expected.
  EXPECT_TRUE(prompt_.ScriptDone());
  const Settings& settings = app->settings();
  // Sizes are stored in tenths of a point: 12 pt becomes 120.
  EXPECT_EQ(settings.DispFontSize(), 120);
  // The face name is stored as CP932 bytes, not as a Qt string.
  EXPECT_EQ(settings.DispFontName(), ToCp932(QString::fromUtf8("ＭＳ ゴシック")));
  // In 0x00BBGGRR, pure blue has its 0xFF in the top byte that is used: 0xFF0000.
  EXPECT_EQ(settings.DisplayColor(true), 0xFF0000u);   // blue as 0x00BBGGRR
  EXPECT_EQ(settings.DisplayColor(false), 0xFFFFFFu);  // white
  BodyEdit& body = *frame().body();
  EXPECT_EQ(body.palette().color(QPalette::Base), QColor(0, 0, 255));
  EXPECT_EQ(body.palette().color(QPalette::Text), QColor(255, 255, 255));
  EXPECT_EQ(body.font().pointSizeF(), 12.0);
  // The face was left unchanged, so the resolved family stays what it was at start-up.
  EXPECT_EQ(body.font().family(), face);
}

TEST_F(MainWindowTest, FolderSearchFindsFoldersMailsAndText) {
  // The needle sits at row 1 of a-folder, between mails 1 and 3, and is the only mail in b-folder.
  // Only the second line contains a lower-case "keyword".
  TestMail needle = NumberedMail(2);
  needle.body = {QStringLiteral("the KEYWORD here"), QStringLiteral("and keyword there")};
  home().AddMails(QStringLiteral("a-folder"), {NumberedMail(1), needle, NumberedMail(3)});
  home().AddMails(QStringLiteral("b-folder"), {needle});
  Start();
  ASSERT_TRUE(Run(kCmdFolderSearch));
  auto* dialog = frame().findChild<QDialog*>(QStringLiteral("dialog_1540"));
  ASSERT_NE(dialog, nullptr);
  // The running search dialog is reused, so there is still exactly one child with this name.
  ASSERT_TRUE(Run(kCmdFolderSearch));  // a second request opens no second dialog
  EXPECT_EQ(frame().findChildren<QDialog*>(QStringLiteral("dialog_1540")).size(), 1);

  SetText(*dialog, "search_text", QStringLiteral("keyword"));
  // Settle lets queued work finish so that the selection and caret can be read right after the
  // click.
  const auto find = [&] {
    Click(*dialog, "find_next");
    Settle();
  };
  // Method 0: the folders in list order, each opened at its last mail.
  find();
  EXPECT_EQ(frame().folder_list()->currentItem()->text(), QStringLiteral("a-folder"));
  // A folder opens at its last mail, which is row 2 of three.
  EXPECT_EQ(frame().CaretRow(), 2);
  find();
  EXPECT_EQ(frame().folder_list()->currentItem()->text(), QStringLiteral("b-folder"));
  find();
  // Once both folders have been passed, the search reports that there is no data.
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("該当ﾃﾞｰﾀがありません。")});

  // Method 1: the shown folder's mails.
  OpenFolder(QStringLiteral("a-folder"), 0);
  SetChecked(*dialog, "method_1", true);
  find();
  // Starting from row 0, the next matching mail is the needle at row 1.
  EXPECT_EQ(frame().CaretRow(), 1);
  // Method 2: in the shown mail, case ignored, then with case.
  SetChecked(*dialog, "method_2", true);
  find();
  // Without match_case, the upper-case word on the first line is found first, and the next find
  // moves on to the lower-case one.
  EXPECT_EQ(frame().body()->textCursor().selectedText(), QStringLiteral("KEYWORD"));
  find();
  EXPECT_EQ(frame().body()->textCursor().selectedText(), QStringLiteral("keyword"));
  SetChecked(*dialog, "match_case", true);
  SetText(*dialog, "search_text", QStringLiteral("KEYWORD"));
  find();
  // With match_case set, only the upper-case occurrence qualifies; once it is selected, a further
  // find has nothing left to find.
  EXPECT_EQ(frame().body()->textCursor().selectedText(), QStringLiteral("KEYWORD"));
  // Clearing the calls leaves MessageTexts with only the next message.
  prompt_.ClearCalls();
  find();
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("該当ﾃﾞｰﾀがありません。")});
  dialog->close();
}

// Pictures of the window for a person to look at: both split styles, both toolbar sizes.
TEST_F(MainWindowTest, ScreenshotsOfBothStylesAndToolbarSizes) {
  TestMail mail = NumberedMail(3, 6);
  mail.subject = QString::fromUtf8("来週の打ち合わせについて");
  mail.from = QString::fromUtf8("山田 太郎 <yamada@example.jp>");
  home().AddMails(kKeep, {NumberedMail(1), NumberedMail(2), mail});
  home().AddFolders({QString::fromUtf8("取引先"), QStringLiteral("Projects")});
  // MIRL_BINARY_DIR is the build directory; mkpath creates the folder when it is missing.
  const QString directory = QStringLiteral(MIRL_BINARY_DIR "/screenshots");
  QDir().mkpath(directory);
  // Four pictures in all; the trace shows 0, 1, 10 or 11 for frame type times ten plus toolbar
  // size.
  for (const int frame_type : {0, 1}) {
    for (const int toolbar : {0, 1}) {
      SCOPED_TRACE(frame_type * 10 + toolbar);
      StoreSettings([&](Settings& settings) {
        // The style is set through NextFrameType because a split style takes effect only at start.
        settings.SetNextFrameType(frame_type);
        settings.SetToolBarType(toolbar);
        settings.SetWindowSizeX(760);
        settings.SetWindowSizeY(520);
        settings.SetForderWindowSize(130);
        settings.SetMailListWindowSize(frame_type == 0 ? 170 : 150);
      });
      Start();
      OpenFolder(kKeep);
      // grab renders the window into a pixmap directly, whether or not it is on screen.
      const QPixmap picture = frame().grab();
      const QString file =
          directory + QStringLiteral("/main_window_style%1_%2.png")
                          .arg(frame_type)
                          .arg(toolbar == 0 ? QStringLiteral("small") : QStringLiteral("large"));
      EXPECT_TRUE(picture.save(file, "PNG"));
      // Exit and reset come before the next iteration so that Start builds a fresh application
      // from the newly stored settings.
      app->Exit();
      app.reset();
    }
  }
}

}  // namespace
}  // namespace mirl::testing
