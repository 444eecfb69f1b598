// The external editor settings: the dialog's controls follow the check, a program chosen
// by browsing becomes a command that starts exactly that file, and OK stores all three.
#include "gui/compose/external_editor_dialog.h"

#include <QLineEdit>

#include "core/settings/settings.h"
#include "gui/compose/compose_command_resources.h"
#include "gui/compose/external_editor.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// True when the dialog's child with this object name is enabled. The name must exist, because the
// findChild result is used without a check.
bool Enabled(QDialog& dialog, const char* name) {
  return dialog.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
}

class ExternalEditorDialogTest : public MailWindowTest {};

TEST_F(ExternalEditorDialogTest, OkStoresTheEditorAndHowItsEndIsNoticed) {
  // Stored before start: no external editor, "vi" as the command, and an end check of 0, which the
  // dialog shows as the automatic choice.
  StoreSettings([](Settings& settings) {
    settings.SetUseExtEditor(0);
    settings.SetEditor("vi");
    settings.SetEdtAutoChk(0);
  });
  Start();
  // A program path with a blank in it, handed back by the queued file dialog when Browse is
  // clicked.
  const QString program = home().path() + QStringLiteral("/my editor");
  prompt_.QueueFileName(program);
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(Text(dialog, "editor"), QStringLiteral("vi"));
    EXPECT_TRUE(IsChecked(dialog, "end_automatic"));
    // Before the box is checked, the command field, Browse and the manual choice are all disabled;
    // checking it enables all three.
    for (const char* name : {"editor", "browse", "end_manual"}) EXPECT_FALSE(Enabled(dialog, name));
    SetChecked(dialog, "use_external_editor", true);
    for (const char* name : {"editor", "browse", "end_manual"}) EXPECT_TRUE(Enabled(dialog, name));
    Click(dialog, "browse");
    // After browsing, the focus goes back to the command field.
    EXPECT_EQ(FocusName(dialog), QStringLiteral("editor"));
    SetChecked(dialog, "end_manual", true);
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdExternalEditorSettings));
  ASSERT_EQ(prompt_.Calls(PromptCall::Kind::kOpenFile).size(), 1u);
  // One file dialog was shown, and it had this caption.
  EXPECT_EQ(prompt_.Calls(PromptCall::Kind::kOpenFile)[0].caption,
            QString::fromUtf8("ﾌﾟﾛｸﾞﾗﾑﾌｧｲﾙの参照"));

  EXPECT_EQ(app->settings().UseExtEditor(), 1);
  // The manual choice is stored as 1.
  EXPECT_EQ(app->settings().EdtAutoChk(), 1);
  // The stored command splits back into exactly the browsed path with no arguments, so the blank
  // in the path survives.
  const EditorCommand command =
      SplitEditorCommand(QString::fromStdString(app->settings().Editor()));
  EXPECT_EQ(command.program, program);
  EXPECT_TRUE(command.arguments.isEmpty());

  // Cancel keeps what is stored; the external editor is not chosen without a program.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    // Unchecking and then cancelling stores nothing.
    SetChecked(dialog, "use_external_editor", false);
    Click(dialog, "cancel");
  });
  ASSERT_TRUE(Run(kCmdExternalEditorSettings));
  prompt_.QueueDialogStep([](QDialog& dialog) {
    // A command made only of blanks: OK leaves the dialog open with the focus in the command
    // field, and the step then cancels.
    SetText(dialog, "editor", QStringLiteral("  "));
    Click(dialog, "ok");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FocusName(dialog), QStringLiteral("editor"));
    Click(dialog, "cancel");
  });
  ASSERT_TRUE(Run(kCmdExternalEditorSettings));
  // After both runs the settings are still the ones the first OK stored.
  EXPECT_EQ(app->settings().UseExtEditor(), 1);
  EXPECT_EQ(SplitEditorCommand(QString::fromStdString(app->settings().Editor())).program, program);
  EXPECT_TRUE(prompt_.ScriptDone());
}

TEST(ProgramCommandTest, SplitsBackIntoThePathAlone) {
  // Paths with a blank, a double quote, an apostrophe, a backslash and non-ASCII characters each
  // come back unchanged, with no arguments.
  for (const char* path : {"/usr/bin/gedit", "/opt/my editor/run", "/tmp/a\"b c", "/tmp/it's",
                           "/tmp/back\\slash", "/tmp/日本語 エディタ"}) {
    SCOPED_TRACE(path);
    const EditorCommand command = SplitEditorCommand(ProgramCommand(QString::fromUtf8(path)));
    EXPECT_EQ(command.program, QString::fromUtf8(path));
    EXPECT_TRUE(command.arguments.isEmpty());
  }
  // A path with nothing that needs quoting is used as it stands.
  EXPECT_EQ(ProgramCommand(QStringLiteral("/usr/bin/gedit")), QStringLiteral("/usr/bin/gedit"));
}

}  // namespace
}  // namespace mirl::testing
