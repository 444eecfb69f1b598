// The send editor window: opening it once, loading text, the line commands, search and
// replace, closing, the external editor and the transfer to the outbox.
#include "gui/compose/send_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <string>

#include "gui/app/cp932_text.h"
#include "gui/compose/editor_find_dialog.h"
#include "gui/compose/editor_resources.h"
#include "gui/compose/editor_text.h"
#include "gui/compose/external_editor.h"
#include "gui/register_subsystems.h"
#include "lib/platform/file_name.h"
#include "support/gui_test.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// Turns a UTF-8 literal into a QString, since the expected texts below are written in UTF-8.
QString U8(const char* text) { return QString::fromUtf8(text); }

// Fixture that starts the application on its own mail home under the temporary directory. Each
// Start builds a new application, so a test that starts twice calls Exit and resets the old one
// first.
class SendEditorTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // home_dir_ goes into the settings on every Start, so every file the editor lists or writes
    // sits under it.
    home_dir_ = temp_.path() + QStringLiteral("/home/mail");
    ASSERT_TRUE(QDir().mkpath(home_dir_));
    home_ = std::make_unique<MailHome>(home_dir_);
  }

  // Starts the program with these stored settings on top of a home directory.
  void Start(const std::function<void(Settings&)>& change = nullptr) {
    // The home directory is set first and the test's change is applied after it, so a change could
    // still override it.
    StoreSettings([&](Settings& settings) {
      settings.SetHomeDir(home_dir_.toStdString());
      if (change) change(settings);
    });
    StartApp();
  }

  // Writes the shared body file as a command that opens the editor does.
  void WriteBody(const std::string& cp932) {
    // The bytes are written as given; callers pass CP932 text with CR LF line ends, as the editor
    // reads this file when it opens.
    ASSERT_FALSE(app->shared_body_path().empty());
    ASSERT_TRUE(WriteFileBytes(platform::NativePath(app->shared_body_path()), cp932));
  }

  std::string SharedBody() {
    std::string content;
    EXPECT_TRUE(ReadFileBytes(platform::NativePath(app->shared_body_path()), content));
    return content;
  }

  // OpenSendEditor returns nullptr when an editor is already open; this helper expects a new one.
  SendEditor& Open(const EditorPresets& presets = {}) {
    SendEditor* editor = OpenSendEditor(*app, presets);
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  // Puts the caret in block `line`, `column` characters from its start, with no selection.
  static void SetCaret(SendEditor& editor, int line, int column) {
    QTextCursor cursor(editor.text_edit()->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    editor.text_edit()->setTextCursor(cursor);
  }

  QString home_dir_;
  std::unique_ptr<MailHome> home_;
};

// LoadEditorText turns CP932 file bytes into editor lines; the cases check line ends, empty lines,
// the 256-byte split of long lines and where a double-byte character falls.
TEST(EditorTextTest, LinesAreSplitWithoutBreakingACharacterAndTheCapacityCuts) {
  const std::string kanji = "\x8a\xbf";  // 漢
  const struct {
    const char* what;
    std::string content;
    QStringList lines;
  } cases[] = {
      {"CR LF and LF ends", "one\r\ntwo\nthree", {"one", "two", "three"}},
      {"empty lines stay", "a\n\n\nb\n", {"a", "", "", "b"}},
      {"long line in pieces of 256",
       std::string(600, 'x'),
       {QString(256, u'x'), QString(256, u'x'), QString(88, u'x')}},
      // The character that would straddle byte 256 starts the next piece.
      {"double-byte character never split",
       std::string(255, 'y') + kanji + "z",
       {QString(255, u'y'), QString::fromUtf8("漢z")}},
  };
  // For example, 600 'x' bytes split as 256 + 256 + 88. With 255 'y' bytes, a two-byte character
  // would take bytes 256 and 257, so it starts the next piece. A final line end adds no empty
  // line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EditorText text = LoadEditorText(c.content);
    EXPECT_FALSE(text.cut);
    EXPECT_EQ(text.text.split(u'\n'), c.lines);
  }

  // 248 bytes and CR LF: 240 lines make 60000 bytes, the most a 60512-byte capacity takes.
  std::string content;
  // Each line is 248 + 2 = 250 bytes, so 240 lines make 60000 bytes.
  for (int i = 0; i < 240; ++i) content += std::string(248, 'c') + "\r\n";
  EXPECT_FALSE(LoadEditorText(content).cut);
  // One byte more makes 60001, which is over: the text is cut and the partial last line is
  // dropped.
  content += "c";
  const EditorText cut = LoadEditorText(content);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.text.split(u'\n').size(), 240);
}

TEST_F(SendEditorTest, OpeningTwiceOnlyRaisesTheFirstEditorAndItsPresetsStay) {
  Start();
  EditorPresets presets;
  presets.to = "hanako@example.jp";
  // The subject preset is given as CP932, while the To preset is plain ASCII.
  presets.subject = ToCp932(U8("見積書の件"));
  WriteBody(ToCp932(U8("お世話になっております。\r\n")));
  SendEditor& editor = Open(presets);
  EXPECT_EQ(app->send_editor(), &editor);
  // The window title ends with the preset subject.
  EXPECT_EQ(editor.windowTitle(), U8("Mirl3ｴﾃﾞｨﾀ - 見積書の件"));
  // The closing CR LF of the body file leaves no empty last line.
  EXPECT_EQ(editor.Text(), U8("お世話になっております。"));
  // The built-in editor has taken the text: the shared body file is empty again.
  EXPECT_EQ(SharedBody(), "");
  // With To preset the user starts in the text.
  EXPECT_EQ(editor.focusWidget(), editor.text_edit());

  EditorPresets other;
  other.to = "taro@example.jp";
  // A second open with other presets gets nullptr and leaves the first editor's To as it was.
  EXPECT_EQ(OpenSendEditor(*app, other), nullptr);
  EXPECT_EQ(editor.To(), QStringLiteral("hanako@example.jp"));
  // In normal mode the destination-list menu is not there.
  EXPECT_EQ(editor.menuBar()->actions().size(), 4);
}

TEST_F(SendEditorTest, HeaderOptionsComeFromTheSettingsOrFromTheRecordEditedAgain) {
  // Three files in the home directory; only the two ending in ".sig" are offered as signatures.
  for (const char* name : {"work.sig", "default.sig", "private.txt"}) {
    QFile file(home_dir_ + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The same presets in normal and in re-edit mode. Normal mode takes the signature, keep-copy and
  // mail code from the settings and ignores the header presets; re-edit mode takes them all from
  // the presets and turns the signature off.
  for (const bool re_edit : {false, true}) {
    SCOPED_TRACE(re_edit);
    Start([](Settings& settings) {
      settings.SetAddSignature(1);
      settings.SetOutBoxSave(1);
      settings.SetMailCode(0);
      settings.SetSignature("work.sig");
    });
    EditorPresets presets;
    presets.re_edit = re_edit;
    presets.bcc = "boss@example.jp";
    presets.reply_to = "desk@example.jp";
    presets.attachments = {"/data/a.pdf", "/data/b.txt"};
    presets.mail_code = 3;
    presets.keep_copy = false;
    SendEditor& editor = Open(presets);
    auto* signatures = editor.findChild<QComboBox*>(QStringLiteral("control_1028"));
    ASSERT_NE(signatures, nullptr);
    EXPECT_EQ(signatures->count(), 2);  // the .sig files only
    EXPECT_EQ(editor.SignatureName(), QStringLiteral("work.sig"));
    EXPECT_EQ(editor.AddSignature(), !re_edit);
    EXPECT_EQ(editor.KeepCopy(), !re_edit);
    EXPECT_EQ(editor.MailCode(), re_edit ? 3 : 0);
    EXPECT_EQ(editor.Bcc(), re_edit ? QStringLiteral("boss@example.jp") : QString());
    EXPECT_EQ(editor.ReplyTo(), re_edit ? QStringLiteral("desk@example.jp") : QString());
    const QStringList attached = {"/data/a.pdf", "/data/b.txt"};
    EXPECT_EQ(editor.Attachments(), re_edit ? attached : QStringList());
    // The application is ended and dropped, so the next Start builds a new one.
    app->Exit();
    app.reset();
  }
  // Destination-list mode: the send-mode choice from SendMailAll; no typed recipients.
  Start([](Settings& settings) { settings.SetSendMailAll(1); });
  // In destination-list mode typed recipients are not used: the preset To is dropped and the To
  // field holds fixed text.
  EditorPresets presets;
  presets.destination_list = true;
  presets.to = "ignored@example.jp";
  SendEditor& editor = Open(presets);
  // SendMailAll of 1 gives SendToEach false.
  EXPECT_FALSE(editor.SendToEach());
  EXPECT_EQ(editor.To(), QString());
  EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("control_1051"))->text(),
            U8(kDestinationListTo));
}

TEST_F(SendEditorTest, CommandsFollowTheirEnablingRules) {
  for (const bool list_mode : {false, true}) {
    SCOPED_TRACE(list_mode);
    Start();
    EditorPresets presets;
    presets.destination_list = list_mode;
    SendEditor& editor = Open(presets);
    // Refreshes the states, checks that the action agrees with the rule for the current state, and
    // returns the rule.
    const auto enabled = [&](int id) {
      editor.RefreshCommandStates();
      const bool rule = editor.commands().IsEnabled(id, editor.CurrentState());
      EXPECT_EQ(editor.commands().Action(id)->isEnabled(), rule) << id;
      return rule;
    };
    // The outbox and address book commands belong to normal mode, and adding destinations belongs
    // to list mode.
    EXPECT_EQ(enabled(kEdToOutbox), !list_mode);
    EXPECT_EQ(enabled(kEdAddressBook), !list_mode);
    EXPECT_EQ(enabled(kEdAddDestination), list_mode);
    // Showing destinations also needs a list that is not empty.
    EXPECT_FALSE(enabled(kEdShowDestinations));
    editor.SetDestinationListEmpty(false);
    EXPECT_EQ(enabled(kEdShowDestinations), list_mode);
    EXPECT_EQ(enabled(kEdClearDestinations), list_mode);

    // With no text and no selection, none of these edit commands is enabled.
    for (const int id : {kEdCut, kEdCopy, kEdDelete, kEdSelectAll, kEdUndo})
      EXPECT_FALSE(enabled(id)) << id;
    editor.text_edit()->setFocus();
    // Typing gives something to select and to undo, but cut stays off while nothing is selected.
    QTest::keyClicks(editor.text_edit(), QStringLiteral("abc"));
    EXPECT_TRUE(enabled(kEdSelectAll));
    EXPECT_TRUE(enabled(kEdUndo));
    EXPECT_FALSE(enabled(kEdCut));
    // Select all makes cut, copy and delete enabled.
    editor.ExecuteCommand(kEdSelectAll);
    for (const int id : {kEdCut, kEdCopy, kEdDelete}) EXPECT_TRUE(enabled(id)) << id;
    // Copy keeps the text and drops the selection.
    editor.ExecuteCommand(kEdCopy);
    EXPECT_EQ(editor.Text(), QStringLiteral("abc"));
    EXPECT_FALSE(enabled(kEdCut));
    app->Exit();
    app.reset();
  }
}

TEST_F(SendEditorTest, FontCommandSetsTheEditorsOwnFontAndColours) {
  Start([](Settings& settings) {
    // Font sizes are stored in tenths of a point: 90 gives 9.0 here and 120 gives 12.0 below.
    settings.SetEditerDispFontSize(90);
    settings.SetDispFontSize(100);
    settings.SetSendColor(false, 0x000080);  // BGR: dark red text
  });
  SendEditor& editor = Open();
  EXPECT_DOUBLE_EQ(editor.text_edit()->font().pointSizeF(), 9.0);
  // The stored 0x000080 read as BGR gives blue 0, green 0 and red 0x80.
  EXPECT_EQ(editor.text_edit()->palette().color(QPalette::Text), QColor(0x80, 0, 0));
  prompt_.QueueDialogStep([](QDialog& dialog) {
    auto* size = dialog.findChild<QComboBox*>(QStringLiteral("size"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->currentText(), QStringLiteral("9"));  // the editor's size, not the body's
    size->setCurrentText(QStringLiteral("12"));
    Click(dialog, "ok");
  });
  EXPECT_TRUE(editor.ExecuteCommand(kEdFont));
  // The font dialog ran once and changed only the editor's size; the body's size stays 100.
  EXPECT_EQ(prompt_.DialogRuns(QStringLiteral("dialog_1551")), 1);
  EXPECT_EQ(app->settings().EditerDispFontSize(), 120);
  EXPECT_EQ(app->settings().DispFontSize(), 100);
  EXPECT_DOUBLE_EQ(editor.text_edit()->font().pointSizeF(), 12.0);

  // The version dialog is the editor's own.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), U8(kEditorVersionTitle));
    dialog.accept();
  });
  // The version command opens a dialog with the editor's own title, which the step accepts.
  EXPECT_TRUE(editor.ExecuteCommand(kEdVersion));
  EXPECT_EQ(prompt_.DialogRuns(QStringLiteral("dialog_1547")), 1);
}

TEST_F(SendEditorTest, ToolbarSizeCommandsRebuildTheBarAndStoreTheChoice) {
  Start();
  SendEditor& editor = Open();
  auto* bar = editor.findChild<QToolBar*>(QStringLiteral("editor_toolbar"));
  ASSERT_NE(bar, nullptr);
  // The small toolbar has 16 by 15 icons and is checked as the stored choice at start.
  EXPECT_EQ(bar->iconSize(), QSize(16, 15));
  EXPECT_TRUE(editor.commands().Action(kEdSmallToolBar)->isChecked());
  // The large toolbar doubles the icons to 32 by 30 and stores 1; going back to small stores 0.
  EXPECT_TRUE(editor.ExecuteCommand(kEdLargeToolBar));
  EXPECT_EQ(bar->iconSize(), QSize(32, 30));
  EXPECT_TRUE(editor.commands().Action(kEdLargeToolBar)->isChecked());
  EXPECT_FALSE(editor.commands().Action(kEdSmallToolBar)->isChecked());
  EXPECT_EQ(app->settings().SendToolBarType(), 1);
  // Separators only between groups that have buttons.
  QStringList layout;
  // A separator is written as "|" and every other action by its object name. The joined text may
  // not hold "| |", so no two separators meet, and the first entry is a button.
  for (QAction* action : bar->actions())
    layout << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
  EXPECT_EQ(layout.first(), QStringLiteral("cmd_32858"));
  EXPECT_FALSE(layout.join(u' ').contains(QStringLiteral("| |")));
  EXPECT_TRUE(editor.ExecuteCommand(kEdSmallToolBar));
  EXPECT_EQ(app->settings().SendToolBarType(), 0);
}

TEST_F(SendEditorTest, OpeningA70000ByteFileLoadsItCutWithMessage6) {
  Start();
  SendEditor& editor = Open();
  EXPECT_TRUE(editor.Text().isEmpty());
  const QString file = home_dir_ + QStringLiteral("/long.txt");
  // Lines of 68 + 2 = 70 bytes are added until there are 70000 bytes, which is 1000 lines.
  std::string content;
  while (content.size() < 70000) content += std::string(68, 'a') + "\r\n";
  ASSERT_TRUE(WriteFileBytes(file.toStdString(), content));

  prompt_.QueueFileName(file);
  EXPECT_TRUE(editor.ExecuteCommand(kEdOpen));
  ASSERT_EQ(prompt_.MessageTexts().size(), 1u);
  // A single message reports the cut.
  EXPECT_EQ(prompt_.MessageTexts()[0], U8(kStrTextCut));
  const std::string loaded = EditorTextToFile(editor.Text());
  // Written back as file bytes the text is at most 60000 and more than 59000 bytes long; a cut at
  // whole 70-byte lines, for example, would keep 857 lines, 59990 bytes.
  EXPECT_LE(loaded.size(), 60000u);
  EXPECT_GT(loaded.size(), 59000u);

  // Opening over text asks first; No keeps the text.
  prompt_.ClearCalls();
  prompt_.QueueFileName(file);
  // The question about clearing the existing text is answered No, so the file is not loaded again
  // and the text stays byte for byte.
  prompt_.QueueAnswer(MessageAnswer::kNo);
  editor.ExecuteCommand(kEdOpen);
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{U8(kStrClearExisting)});
  EXPECT_EQ(EditorTextToFile(editor.Text()), loaded);
}

TEST_F(SendEditorTest, LineCommandsWorkOnTheCaretLine) {
  Start();
  SendEditor& editor = Open();
  // Each case gives the command, the caret's line and column, and the text and caret expected
  // after the command, all starting from "one\ntwo\nthree".
  const struct {
    int command;
    int line, column;
    const char* text;
    int caret_line, caret_column;
  } cases[] = {
      {kEdDuplicateLine, 1, 2, "one\ntwo\ntwo\nthree", 2, 2},
      {kEdDeleteLine, 1, 2, "one\nthree", 1, 0},
      {kEdDeleteLine, 2, 3, "one\ntwo\n", 2, 0},  // the last line: through its end
      {kEdDeleteLeft, 2, 3, "one\ntwo\nee", 2, 0},
      {kEdDeleteRight, 0, 1, "o\ntwo\nthree", 0, 1},  // the line break stays
      {kEdDuplicateLine, 2, 5, "one\ntwo\nthree\nthree", 3, 5},
      {kEdTextTop, 2, 3, "one\ntwo\nthree", 0, 0},
      {kEdTextBottom, 0, 2, "one\ntwo\nthree", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    editor.text_edit()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    // A selection is dropped first; the caret (its moving end) stays.
    SetCaret(editor, c.line, c.column - 1);
    // The selection runs from column - 1 to column, so the caret, its moving end, is at `column`,
    // the place the command must use.
    QTextCursor cursor = editor.text_edit()->textCursor();
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
    editor.text_edit()->setTextCursor(cursor);
    EXPECT_TRUE(editor.ExecuteCommand(c.command));
    EXPECT_EQ(editor.Text(), QString::fromLatin1(c.text));
    const QTextCursor after = editor.text_edit()->textCursor();
    EXPECT_FALSE(after.hasSelection());
    EXPECT_EQ(after.blockNumber(), c.caret_line);
    EXPECT_EQ(after.positionInBlock(), c.caret_column);
  }

  // The selection within the caret line becomes the search text; one across lines does not.
  editor.text_edit()->setPlainText(QStringLiteral("alpha beta\ngamma"));
  QTextCursor select(editor.text_edit()->document());
  // Positions 6 to 10 hold "beta", inside the first line.
  select.setPosition(6);
  select.setPosition(10, QTextCursor::KeepAnchor);
  editor.text_edit()->setTextCursor(select);
  editor.ExecuteCommand(kEdSelectionToSearch);
  EXPECT_EQ(editor.search_text(), QStringLiteral("beta"));
  // Positions 2 to 13 cross the line break at position 10, so the search text stays "beta".
  select.setPosition(2);
  select.setPosition(13, QTextCursor::KeepAnchor);
  editor.text_edit()->setTextCursor(select);
  editor.ExecuteCommand(kEdSelectionToSearch);
  EXPECT_EQ(editor.search_text(), QStringLiteral("beta"));
}

TEST_F(SendEditorTest, ReplaceAllFromTheDialogReplacesEveryOccurrenceOrBeepsOnce) {
  Start();
  SendEditor& editor = Open();
  // The cases run on "abc-ABC\n漢字abc Abc": any case replaces all four spellings, match case
  // replaces only the two lowercase ones, and a text that is not there changes nothing.
  const struct {
    const char* what;
    const char* search;
    bool match_case;
    const char* result;
  } cases[] = {
      {"any case", "abc", false, "x-x\n漢字x x"},
      {"match case", "abc", true, "x-ABC\n漢字x Abc"},
      {"not found", "zzz", false, "abc-ABC\n漢字abc Abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editor.text_edit()->setPlainText(U8("abc-ABC\n漢字abc Abc"));
    // The caret sits on the second line, yet the matches on the first line are replaced too.
    SetCaret(editor, 1, 1);
    const int beeps = editor.beeps();
    ASSERT_TRUE(editor.ExecuteCommand(kEdReplace));
    // The replace dialog is the editor's child named dialog_1549.
    auto* dialog = editor.findChild<EditorFindDialog*>(QStringLiteral("dialog_1549"));
    ASSERT_NE(dialog, nullptr);
    // Only one of the find and replace dialogs at a time.
    editor.ExecuteCommand(kEdFind);
    EXPECT_EQ(editor.findChild<EditorFindDialog*>(QStringLiteral("dialog_1548")), nullptr);

    dialog->findChild<QLineEdit*>(QStringLiteral("search_text"))->setText(U8(c.search));
    dialog->findChild<QLineEdit*>(QStringLiteral("replace_text"))->setText(QStringLiteral("x"));
    dialog->findChild<QCheckBox*>(QStringLiteral("match_case"))->setChecked(c.match_case);
    dialog->findChild<QPushButton*>(QStringLiteral("replace_all"))->click();
    // Posted events run so the click's effects are in the text before it is checked.
    ProcessPostedEvents();
    EXPECT_EQ(editor.Text(), U8(c.result));
    EXPECT_EQ(editor.beeps(), beeps + 1);  // the search that finds no more
    // Cancel closes the dialog, so the next case opens a new one.
    dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    ProcessPostedEvents();
  }
}

TEST_F(SendEditorTest, FileCommandsInsertAtTheCaretLineAndSaveAsCp932Text) {
  Start();
  SendEditor& editor = Open();
  // Text typed from outside CP932 stays as it is around the inserted lines.
  editor.text_edit()->setPlainText(U8("one\n😀two\nthree"));
  // The caret is on the second line, whose first character is outside CP932.
  SetCaret(editor, 1, 2);
  const QString insert = home_dir_ + QStringLiteral("/insert.txt");
  ASSERT_TRUE(WriteFileBytes(insert.toStdString(), ToCp932(U8("挿入A\r\nB\r\n"))));
  // Only while the text has the focus.
  editor.findChild<QLineEdit*>(QStringLiteral("control_1051"))->setFocus();
  // With the focus in the To field the command is refused and returns false.
  EXPECT_FALSE(editor.ExecuteCommand(kEdInsertAtLine));
  editor.text_edit()->setFocus();
  prompt_.QueueFileName(insert);
  EXPECT_TRUE(editor.ExecuteCommand(kEdInsertAtLine));
  // The file's two lines go in above the caret line, and the caret ends at the start of the first
  // inserted line.
  EXPECT_EQ(editor.Text(), U8("one\n挿入A\nB\n😀two\nthree"));
  EXPECT_EQ(editor.text_edit()->textCursor().blockNumber(), 1);
  EXPECT_EQ(editor.text_edit()->textCursor().positionInBlock(), 0);
  // The text is reset to CP932-only text for the save checks.
  editor.text_edit()->setPlainText(U8("one\n挿入A\nB\ntwo\nthree"));

  // Saved as CP932 with CR LF, ".txt" added to a name without an extension.
  prompt_.QueueFileName(home_dir_ + QStringLiteral("/saved"));
  EXPECT_TRUE(editor.ExecuteCommand(kEdSaveAs));
  std::string saved;
  ASSERT_TRUE(ReadFileBytes((home_dir_ + QStringLiteral("/saved.txt")).toStdString(), saved));
  // Every line, the last one included, ends with CR LF.
  EXPECT_EQ(saved, ToCp932(U8("one\r\n挿入A\r\nB\r\ntwo\r\nthree\r\n")));
  EXPECT_TRUE(prompt_.MessageTexts().empty());
  prompt_.QueueFileName(home_dir_ + QStringLiteral("/missing/dir/saved.txt"));
  // A directory that does not exist leads to the open-failed message.
  editor.ExecuteCommand(kEdSaveAs);
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{U8(kStrFileOpenFailed)});

  // Characters the CP932 file cannot hold are named first; saving them as 〓 is the
  // user's choice.
  editor.text_edit()->setPlainText(U8("a\nb😀"));
  // Both times one Yes/No message names the character. No writes no file; Yes writes one.
  for (const MessageAnswer answer : {MessageAnswer::kNo, MessageAnswer::kYes}) {
    prompt_.ClearCalls();
    prompt_.QueueFileName(home_dir_ + QStringLiteral("/emoji.txt"));
    prompt_.QueueAnswer(answer);
    editor.ExecuteCommand(kEdSaveAs);
    ASSERT_EQ(prompt_.MessageTexts().size(), 1u);
    EXPECT_TRUE(prompt_.MessageTexts()[0].contains(U8("本文 2行 2桁: 😀 (U+1F600)")))
        << prompt_.MessageTexts()[0].toStdString();
    EXPECT_EQ(prompt_.Calls(PromptCall::Kind::kMessage)[0].buttons, MessageButtons::kYesNo);
    EXPECT_EQ(QFile::exists(home_dir_ + QStringLiteral("/emoji.txt")),
              answer == MessageAnswer::kYes);
  }
}

// The field starts with two files. The dialog is given c.png and then a.txt again, removes row 1
// and closes.
TEST_F(SendEditorTest, AttachmentListAddsFilesOnceAndWritesThemBack) {
  Start();
  SendEditor& editor = Open();
  auto* field = editor.findChild<QLineEdit*>(QStringLiteral("control_1034"));
  field->setText(QStringLiteral("/data/a.txt, /data/b.pdf"));
  prompt_.QueueFileName(QStringLiteral("/data/c.png"));
  prompt_.QueueFileName(QStringLiteral("/data/a.txt"));  // already listed
  prompt_.QueueDialogStep([](QDialog& dialog) {
    // Each of the two clicks takes one queued file name. The second name is already listed, so the
    // list holds three entries.
    Click(dialog, "control_1075");
    Click(dialog, "control_1075");
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("control_1081"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    // Row 1 is b.pdf. Once it is removed, the field gets the other two joined by a comma without
    // blanks.
    list->setCurrentRow(1);
    Click(dialog, "control_1005");
    Click(dialog, "close");
  });
  EXPECT_TRUE(editor.ExecuteCommand(kEdAttach));
  EXPECT_EQ(field->text(), QStringLiteral("/data/a.txt,/data/c.png"));
  EXPECT_EQ(editor.Attachments(), (QStringList{"/data/a.txt", "/data/c.png"}));
  EXPECT_TRUE(prompt_.ScriptDone());
}

TEST_F(SendEditorTest, SearchGoesBothWaysFromTheSelectionAndBeepsAtTheEnd) {
  Start();
  SendEditor& editor = Open();
  // "Mail" is at 0, "mail" at 5 and "MAIL" at 13 of the whole text; without match case all three
  // match.
  editor.text_edit()->setPlainText(QStringLiteral("Mail mail\nno\nMAIL"));
  editor.set_search_text(QStringLiteral("mail"));
  SetCaret(editor, 0, 0);
  QStringList found;
  // The search goes forward from the start. Each hit is selected and the next search starts after
  // it, until Search returns false.
  while (editor.Search(true)) {
    const QTextCursor cursor = editor.text_edit()->textCursor();
    found << QStringLiteral("%1:%2").arg(cursor.blockNumber()).arg(cursor.selectionStart());
  }
  EXPECT_EQ(found, (QStringList{"0:0", "0:5", "2:13"}));
  found.clear();
  // Going backward from the last hit at 13 finds 5 and then 0.
  while (editor.Search(false)) {
    found << QString::number(editor.text_edit()->textCursor().selectionStart());
  }
  EXPECT_EQ(found, (QStringList{"5", "0"}));
  // With match case, only the lowercase "mail" at 5 matches from the start, and nothing after it.
  editor.set_match_case(true);
  SetCaret(editor, 0, 0);
  EXPECT_TRUE(editor.Search(true));
  EXPECT_EQ(editor.text_edit()->textCursor().selectionStart(), 5);
  EXPECT_FALSE(editor.Search(true));
}

TEST_F(SendEditorTest, ClosingWithTextAsksString7ButNotAtShutdown) {
  Start();
  SendEditor* editor = &Open();
  // The position and size are set so the close can be seen to store them.
  editor->move(40, 50);
  editor->resize(600, 500);
  // Empty: nothing to ask.
  EXPECT_TRUE(editor->close());
  ProcessPostedEvents();
  EXPECT_EQ(app->send_editor(), nullptr);
  EXPECT_TRUE(prompt_.calls().empty());
  // The size is stored when the editor closes.
  EXPECT_EQ(app->settings().SendWindowSizeX(), 600);
  EXPECT_EQ(app->settings().SendWindowSizeY(), 500);

  editor = &Open();
  editor->text_edit()->setPlainText(QStringLiteral("draft"));
  prompt_.QueueAnswer(MessageAnswer::kNo);
  // With text in it, the exit command asks first, and No keeps the editor open.
  editor->ExecuteCommand(kEdExit);
  ProcessPostedEvents();
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{U8(kStrUnsentText)});
  EXPECT_EQ(prompt_.calls().back().buttons, MessageButtons::kYesNo);
  ASSERT_EQ(app->send_editor(), editor);

  // The program ends: the editor goes without a question.
  prompt_.ClearCalls();
  // Exit and reset close the editor without a question.
  app->Exit();
  app.reset();
  ProcessPostedEvents();
  EXPECT_TRUE(prompt_.calls().empty());
}

TEST_F(SendEditorTest, HeaderFieldsOverTheirLimitsAreRefusedWithTheFieldSelected) {
  Start();
  SendEditor& editor = Open();
  auto* to = editor.findChild<QLineEdit*>(QStringLiteral("control_1051"));
  auto* subject = editor.findChild<QLineEdit*>(QStringLiteral("control_1032"));
  to->setText(QStringLiteral("a@example.jp"));
  // 64 double-byte characters are 128 bytes: within the limit; one more is not.
  subject->setText(QString(64, QChar(0x6f22)));
  EXPECT_TRUE(editor.CheckFields());
  // One more byte makes 129, which is refused with a message naming the limit; the focus goes to
  // the subject and its whole text is selected.
  subject->setText(QString(64, QChar(0x6f22)) + u'x');
  EXPECT_FALSE(editor.CheckFields());
  EXPECT_EQ(prompt_.MessageTexts().back(), U8("題名は 128 文字以内で入力してください。"));
  EXPECT_EQ(editor.focusWidget(), subject);
  EXPECT_EQ(subject->selectedText(), subject->text());
  subject->clear();
  // A To made only of blanks counts as missing.
  to->setText(QStringLiteral("  "));
  EXPECT_FALSE(editor.CheckFields());
  EXPECT_EQ(prompt_.MessageTexts().back(), U8(kStrToMissing));
}

// Each message type adds to its own field, and a second To address joins the first with a comma.
TEST_F(SendEditorTest, AddressMessagesAppendToTheirFields) {
  Start();
  SendEditor& editor = Open();
  editor.AddAddress(UM_ADD_TO, "a@example.jp");
  editor.AddAddress(UM_ADD_TO, "b@example.jp");
  editor.AddAddress(UM_ADD_CC, "c@example.jp");
  editor.AddAddress(UM_ADD_BCC, "d@example.jp");
  editor.AddAddress(UM_ADD_REPLY_TO, "e@example.jp");
  EXPECT_EQ(editor.To(), QStringLiteral("a@example.jp,b@example.jp"));
  EXPECT_EQ(editor.Cc(), QStringLiteral("c@example.jp"));
  EXPECT_EQ(editor.Bcc(), QStringLiteral("d@example.jp"));
  EXPECT_EQ(editor.ReplyTo(), QStringLiteral("e@example.jp"));
}

// Blanks separate words, single and double quotes group them, a backslash escapes the next
// character and an empty pair of quotes is an empty word; no shell runs the line, so ";" is an
// ordinary word.
TEST(ExternalEditorTest, CommandLinesSplitAsAShellSplitsWords) {
  const struct {
    const char* line;
    QStringList words;
  } cases[] = {
      {"gedit", {"gedit"}},
      {"  kate   --new  ", {"kate", "--new"}},
      {"'/opt/my editor/run' -w", {"/opt/my editor/run", "-w"}},
      {"\"/opt/a \\\"b\\\"\" x", {"/opt/a \"b\"", "x"}},
      {"/opt/my\\ editor ''", {"/opt/my editor", ""}},
      {"emacs ; rm -rf x", {"emacs", ";", "rm", "-rf", "x"}},  // no shell: plain words
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const EditorCommand command = SplitEditorCommand(QString::fromUtf8(c.line));
    EXPECT_EQ(QStringList{command.program} + command.arguments, c.words);
  }
  // A line of blanks gives an empty program.
  EXPECT_TRUE(SplitEditorCommand(QStringLiteral("   ")).program.isEmpty());
}

TEST(ExternalEditorTest, TheDesktopsTextEditorIsFoundAndNotepadIsNeverUsed) {
  // Builds a fake desktop: an xdg-mime script first on PATH, an applications directory under
  // XDG_DATA_HOME, and VISUAL as the fallback.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bin = dir.path() + QStringLiteral("/bin");
  const QString applications = dir.path() + QStringLiteral("/data/applications");
  ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(applications));
  // xdg-mime as the desktop answers it.
  QFile xdg_mime(bin + QStringLiteral("/xdg-mime"));
  ASSERT_TRUE(xdg_mime.open(QIODevice::WriteOnly));
  // The fake xdg-mime prints this desktop file name whatever it is asked.
  xdg_mime.write("#!/bin/sh\necho textedit.desktop\n");
  xdg_mime.close();
  xdg_mime.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray old_path = qgetenv("PATH");
  const QByteArray old_data = qgetenv("XDG_DATA_HOME");
  qputenv("PATH", bin.toUtf8() + ":" + old_path);
  qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
  qputenv("VISUAL", "fallback-editor");
  // Writes the desktop entry named by the fake xdg-mime, replacing whatever it held before.
  const auto write_entry = [&](const char* text) {
    QFile entry(applications + QStringLiteral("/textedit.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(text);
  };
  write_entry(
      "[Desktop Entry]\nName=Text\nExec=textedit --new-window %U\n"
      "[Desktop Action New]\nExec=textedit --other\n");
  // The main entry's Exec line is used, not the action's, and the %U field code is dropped.
  EXPECT_EQ(DesktopTextEditor(), QStringLiteral("textedit --new-window"));
  // A notepad command is replaced by the desktop editor, while any other command is kept.
  EXPECT_EQ(EffectiveEditorCommand(QStringLiteral("notepad.exe")),
            QStringLiteral("textedit --new-window"));
  EXPECT_EQ(EffectiveEditorCommand(QStringLiteral("kate -b")), QStringLiteral("kate -b"));
  // A program that needs a terminal cannot be waited for here: the environment's choice.
  write_entry("[Desktop Entry]\nExec=vim %F\nTerminal=true\n");
  // With Terminal=true the entry is not used and VISUAL is returned instead.
  EXPECT_EQ(DesktopTextEditor(), QStringLiteral("fallback-editor"));
  // PATH and XDG_DATA_HOME are restored and VISUAL is removed, so later tests see the old
  // environment.
  qputenv("PATH", old_path);
  if (old_data.isNull()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", old_data);
  }
  qunsetenv("VISUAL");
}

// A small editor program: it writes its first argument as the new text into the file.
QString WriteEditorScript(const QString& directory) {
  // The blank in the file name means the editor command has to quote the path.
  const QString path = directory + QStringLiteral("/fake editor.sh");
  QFile script(path);
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  // $1 is the configured argument and $2 the file path added after it; the script writes $1 and
  // "second line", each ending in CR LF, into $2.
  script.write("#!/bin/sh\nprintf '%s\\r\\nsecond line\\r\\n' \"$1\" > \"$2\"\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

TEST_F(SendEditorTest, ExternalEditorChangesTheTextAndTheEditorShowsIt) {
  const QString script = WriteEditorScript(temp_.path());
  // With UseExtEditor 1, opening the editor hands the text to the script first; EdtAutoChk 0 lets
  // its end be noticed without a question.
  Start([&](Settings& settings) {
    settings.SetUseExtEditor(1);
    settings.SetEdtAutoChk(0);
    // Program and argument split as words: the blank in the path and in the argument stay.
    settings.SetEditor(ToCp932(QStringLiteral("'%1' 'two words'").arg(script)));
  });
  WriteBody("original\r\n");
  SendEditor& editor = Open();
  // The built-in editor stays hidden while the external program runs.
  EXPECT_FALSE(editor.isVisible());
  ProcessPostedEvents();  // UM_EXTERNAL_EDIT
  EXPECT_EQ(SharedBody(), "");
  // Waits up to 10 seconds for the program to end and the editor to appear.
  QTRY_VERIFY_WITH_TIMEOUT(editor.isVisible(), 10000);
  // The script's text replaces "original".
  EXPECT_EQ(editor.Text(), QStringLiteral("two words\nsecond line"));
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{});
  // The copy the external editor worked on is gone.
  EXPECT_TRUE(QDir(temp_.path() + QStringLiteral("/tmp"))
                  .entryList({QStringLiteral("mirl*")}, QDir::Files)
                  .size() == 1);  // the shared body file only
}

// The user who answers "OK" only once the editor program has finished.
class PatientPrompt : public ScriptedPrompt {
 public:
  // done_marker is the file whose existence means the editor program has finished.
  explicit PatientPrompt(QString done_marker) : done_marker_(std::move(done_marker)) {}
  MessageAnswer Message(QWidget* owner, const QString& caption, const QString& text,
                        MessageButtons buttons, MessageIcon icon) override {
    // Checks every 50 ms, at most 200 times (10 seconds), for the marker, then answers as queued.
    for (int i = 0; i < 200 && !QFile::exists(done_marker_); ++i) QTest::qWait(50);
    return ScriptedPrompt::Message(owner, caption, text, buttons, icon);
  }

 private:
  QString done_marker_;
};

TEST_F(SendEditorTest, ExternalEditorEndedByHandIsWaitedForThroughString212) {
  const QString marker = temp_.path() + QStringLiteral("/edited");
  const QString script = temp_.path() + QStringLiteral("/slow-editor");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script sleeps 0.2 s, writes the new text into $1 and only then creates $2.
  file.write("#!/bin/sh\nsleep 0.2\nprintf 'by hand\\r\\n' > \"$1\"\ntouch \"$2\"\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Under sh -c the words after the command string are $0 = the script, $1 = the marker and $2 =
  // the copy's path added by the editor. exec then runs the script with the copy first and the
  // marker second. EdtAutoChk 1 means the end is not noticed by itself, so the user is asked.
  StoreSettings([&](Settings& settings) {
    settings.SetHomeDir(home_dir_.toStdString());
    settings.SetUseExtEditor(1);
    settings.SetEdtAutoChk(1);
    // The copy's path comes last: the script takes the marker first.
    settings.SetEditor(
        ToCp932(QStringLiteral("sh -c 'exec \"$0\" \"$2\" \"$1\"' '%1' '%2'").arg(script, marker)));
  });
  PatientPrompt prompt(marker);
  // The application is built with the patient prompt rather than through Start, so the question is
  // answered only once the marker exists.
  app = std::make_unique<Application>(prompt, &RegisterSubsystems);
  ASSERT_TRUE(app->Start(Quiet()));
  WriteBody("original\r\n");
  SendEditor& editor = Open();
  ProcessPostedEvents();  // UM_EXTERNAL_EDIT: the question waits for the user
  ProcessPostedEvents();  // UM_EXTERNAL_DONE
  ASSERT_EQ(prompt.calls().size(), 1u);
  EXPECT_EQ(prompt.calls()[0].caption, U8(kExternalEditorCaption));
  EXPECT_EQ(prompt.calls()[0].text, U8(kStrEditorEndAsk));
  EXPECT_EQ(prompt.calls()[0].icon, MessageIcon::kInformation);
  // The question has no owner window and an information icon.
  EXPECT_EQ(prompt.calls()[0].owner, nullptr);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.Text(), QStringLiteral("by hand"));
  // The application is ended before the local prompt it was built with goes away.
  app->Exit();
  app.reset();
}

TEST_F(SendEditorTest, ExternalEditorThatCannotStartShowsTheErrorAndTheLoadedText) {
  Start([&](Settings& settings) {
    settings.SetUseExtEditor(1);
    // A program path that does not exist.
    settings.SetEditor("/nonexistent/editor --wait");
  });
  WriteBody("original\r\n");
  SendEditor& editor = Open();
  // Posted events run twice, as in the manual-end test, so the failed start is reported.
  ProcessPostedEvents();
  ProcessPostedEvents();
  ASSERT_EQ(prompt_.MessageTexts().size(), 1u);
  EXPECT_TRUE(prompt_.MessageTexts()[0].startsWith(U8("外部ｴﾃﾞｨﾀの起動に失敗しました。\nｴﾗｰｺｰﾄﾞ(")))
      << prompt_.MessageTexts()[0].toStdString();
  // The message is longer than the plain failure text, since an error code follows it.
  EXPECT_GT(prompt_.MessageTexts()[0].size(), U8(kStrExternalEditorFailed).size());
  EXPECT_EQ(prompt_.calls()[0].icon, MessageIcon::kStop);
  EXPECT_TRUE(editor.isVisible());
  // The editor is shown with the body loaded from the file.
  EXPECT_EQ(editor.Text(), QStringLiteral("original"));
}

TEST_F(SendEditorTest, TransferToOutboxStoresARecordAndClosesTheEditor) {
  Start();
  MailHome& home = *home_;
  EditorPresets presets;
  presets.to = "hanako@example.jp";
  presets.subject = ToCp932(U8("議事録"));
  // The send command does the same while offline; a cancelled question stores nothing.
  for (const int command : {kEdSend, kEdToOutbox}) {
    SCOPED_TRACE(command);
    SendEditor& editor = Open(presets);
    // The lone "." line must be stored as ".." in the record.
    editor.text_edit()->setPlainText(U8("本文です。\n.\n以上"));
    editor.findChild<QLineEdit*>(QStringLiteral("control_1034"))
        ->setText(QStringLiteral("/tmp/a.pdf,/tmp/b.txt"));
    prompt_.ClearCalls();
    // The first answer is Cancel: the command still returns true and the editor stays. The second
    // run is answered OK, stores the record and closes the editor.
    prompt_.QueueAnswer(MessageAnswer::kCancel);
    EXPECT_TRUE(editor.ExecuteCommand(command));
    EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{U8(kStrToOutboxAsk)});
    EXPECT_EQ(prompt_.calls()[0].buttons, MessageButtons::kOkCancel);
    EXPECT_EQ(prompt_.calls()[0].icon, MessageIcon::kInformation);
    prompt_.QueueAnswer(MessageAnswer::kOk);
    EXPECT_TRUE(editor.ExecuteCommand(command));
    ProcessPostedEvents();
    EXPECT_EQ(app->send_editor(), nullptr);
  }
  // One record from each of the two commands.
  EXPECT_EQ(home.Count(U8("送信ﾄﾚｲ")), 2);
  QFile folder(home_dir_ + U8("/FORDER/送信ﾄﾚｲ"));
  ASSERT_TRUE(folder.open(QIODevice::ReadOnly));
  const QByteArray record = folder.readAll();
  EXPECT_TRUE(record.contains("To: hanako@example.jp"));
  EXPECT_TRUE(record.contains("AddFile: /tmp/a.pdf"));
  EXPECT_TRUE(record.contains("AddFile: /tmp/b.txt"));
  // The "." line is stored dot-stuffed, with either line end.
  EXPECT_TRUE(record.contains("\r\n..\r\n") || record.contains("\n..\n"));
}

TEST_F(SendEditorTest, TextThatShiftJisCannotCarryIsShownBeforeAnythingIsStored) {
  Start();
  MailHome& home = *home_;
  EditorPresets presets;
  presets.to = "hanako@example.jp";
  SendEditor& editor = Open(presets);
  // In the second line, counting characters (not UTF-16 units) from 1, é is character 4, 😀 is 6
  // and 𠮷 is 9. The first line is all CP932 and is not named.
  editor.text_edit()->setPlainText(U8("一行目\nCafé 😀 と𠮷野家"));
  EXPECT_TRUE(editor.ExecuteCommand(kEdToOutbox));
  ASSERT_EQ(prompt_.MessageTexts().size(), 1u);
  const QString message = prompt_.MessageTexts()[0];
  EXPECT_TRUE(message.contains(U8("本文 2行 4桁: é"))) << message.toStdString();
  EXPECT_TRUE(message.contains(U8("本文 2行 6桁: 😀"))) << message.toStdString();
  EXPECT_TRUE(message.contains(U8("本文 2行 9桁: 𠮷"))) << message.toStdString();
  EXPECT_FALSE(message.contains(U8("一")));
  // Nothing stored, the editor stays with the caret on the first such character.
  EXPECT_EQ(app->send_editor(), &editor);
  // The outbox either does not exist or is empty.
  EXPECT_FALSE(home.HasFolder(U8("送信ﾄﾚｲ")) && home.Count(U8("送信ﾄﾚｲ")) > 0);
  // The first character named is selected.
  EXPECT_EQ(editor.text_edit()->textCursor().selectedText(), U8("é"));
}

// Pictures of the editor for a person to look at: both header bars, both toolbar sizes.
TEST_F(SendEditorTest, ScreenshotsOfBothHeaderBarsAndToolbarSizes) {
  const QString directory = QStringLiteral(MIRL_BINARY_DIR "/screenshots");
  QDir().mkpath(directory);
  // An empty default.sig, so the signature choice has an entry to show.
  QFile signature(home_dir_ + QStringLiteral("/default.sig"));
  ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
  signature.close();
  for (const bool destination_list : {false, true}) {
    for (const int toolbar : {0, 1}) {
      // The trace value 0, 1, 10 or 11 tells the mode and the toolbar size apart.
      SCOPED_TRACE(destination_list * 10 + toolbar);
      Start([&](Settings& settings) {
        settings.SetSendToolBarType(toolbar);
        settings.SetAddSignature(1);
      });
      WriteBody(
          ToCp932(U8("山田様\r\n\r\nお世話になっております。\r\n来週の打ち合わせの件、"
                     "資料を添付いたします。\r\n")));
      EditorPresets presets;
      presets.destination_list = destination_list;
      presets.to = "yamada@example.jp";
      presets.cc = "suzuki@example.jp";
      presets.subject = ToCp932(U8("来週の打ち合わせについて"));
      SendEditor& editor = Open(presets);
      EXPECT_NE(editor.findChild<QToolBar*>(), nullptr);
      EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("button_57641")) != nullptr);
      // List mode adds one menu to the four of normal mode.
      EXPECT_EQ(editor.menuBar()->actions().size(), destination_list ? 5 : 4);
      const QPixmap picture = editor.grab();
      const QString file =
          directory + QStringLiteral("/send_editor_%1_%2.png")
                          .arg(destination_list ? QStringLiteral("list") : QStringLiteral("normal"))
                          .arg(toolbar == 0 ? QStringLiteral("small") : QStringLiteral("large"));
      EXPECT_TRUE(picture.save(file, "PNG"));
      app->Exit();
      app.reset();
    }
  }
}

}  // namespace
}  // namespace mirl::testing
