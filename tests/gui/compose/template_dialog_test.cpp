// The template dialog: what it shows, the quote mark check, and the templates kept in the
// registry from one run to the next.
#include "gui/compose/template_dialog.h"

#include <QPlainTextEdit>

#include "core/settings/registry_key.h"
#include "gui/app/cp932_text.h"
#include "gui/compose/compose_command_resources.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

QPlainTextEdit* Edit(QDialog& dialog, const char* name) {
  auto* edit = dialog.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
  // EXPECT only records the failure, with the widget name, and the lookup result is still
  // returned.
  EXPECT_NE(edit, nullptr) << name;
  return edit;
}

class TemplateDialogTest : public MailWindowTest {};

TEST_F(TemplateDialogTest, TemplatesEditedInTheDialogAreKeptAtShutdown) {
  Start();
  prompt_.QueueDialogStep([](QDialog& dialog) {
    // A new user's templates: the reply template only, quote mark ">".
    EXPECT_FALSE(IsChecked(dialog, "no_reply_template"));
    // The default reply template holds the "$F" field.
    EXPECT_TRUE(Edit(dialog, "reply_template")->toPlainText().contains(QStringLiteral("$F")));
    EXPECT_EQ(Text(dialog, "quote_mark"), QStringLiteral(">"));
    EXPECT_TRUE(IsChecked(dialog, "no_generic_template"));
    // The generic template editor and its related option stay disabled while "no generic template"
    // is checked; the toggles below check that enabling follows the box.
    EXPECT_FALSE(Edit(dialog, "generic_template")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("no_generic_on_file"))->isEnabled());

    SetChecked(dialog, "no_reply_template", true);
    EXPECT_FALSE(Edit(dialog, "reply_template")->isEnabled());
    SetChecked(dialog, "no_generic_template", false);
    EXPECT_TRUE(Edit(dialog, "generic_template")->isEnabled());
    Edit(dialog, "generic_template")->setPlainText(QString::fromUtf8("$N です\n二行目"));
    SetChecked(dialog, "quote_with_name", true);
    // Two double-byte characters are four bytes: too long.
    SetText(dialog, "quote_mark", QString::fromUtf8("＞＞"));
    // "＞＞" is four bytes, so OK is refused and the dialog stays open for the next step.
    Click(dialog, "ok");
  });
  prompt_.QueueDialogStep([](QDialog& dialog) {
    // After the refusal, focus is left on the quote mark field; one full-width "＞" is two bytes
    // and fits.
    EXPECT_EQ(FocusName(dialog), QStringLiteral("quote_mark"));
    SetText(dialog, "quote_mark", QString::fromUtf8("＞"));
    Click(dialog, "ok");
  });
  ASSERT_TRUE(Run(kCmdTemplates));
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("引用符は 2 文字以内で入力してください。")});
  // The settings are checked only after Exit, where they are written to the registry.
  app->Exit();

  RegistryKey key;
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  // The edit's LF line end is stored as CRLF in CP932, and GenericMsgSize must equal that byte
  // length.
  const std::string generic = ToCp932(QString::fromUtf8("$N です\r\n二行目"));
  EXPECT_EQ(key.ReadNumber("Msg", "NotUseReplayMsg", -1), 1);
  EXPECT_EQ(key.ReadNumber("Msg", "NotUseGenericMsg", -1), 0);
  EXPECT_EQ(key.ReadNumber("Msg", "UseUserName", -1), 1);
  EXPECT_EQ(key.ReadString("Msg", "GenericMsg", ""), generic);
  EXPECT_EQ(key.ReadNumber("Msg", "GenericMsgSize", -1), static_cast<int>(generic.size()));
  EXPECT_EQ(key.ReadString("Msg", "Char", ""), ToCp932(QString::fromUtf8("＞")));

  // The next run shows them again; Cancel changes nothing.
  app.reset();
  prompt_.ClearCalls();
  Start();
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_TRUE(IsChecked(dialog, "no_reply_template"));
    EXPECT_FALSE(IsChecked(dialog, "no_generic_template"));
    EXPECT_EQ(Edit(dialog, "generic_template")->toPlainText(),
              QString::fromUtf8("$N です\n二行目"));
    EXPECT_EQ(Text(dialog, "quote_mark"), QString::fromUtf8("＞"));
    SetText(dialog, "quote_mark", QStringLiteral("#"));
    Click(dialog, "cancel");
  });
  ASSERT_TRUE(Run(kCmdTemplates));
  // Cancel leaves the in-memory quote mark as it was saved, not "#".
  EXPECT_EQ(app->message_templates().Char(), ToCp932(QString::fromUtf8("＞")));
  EXPECT_TRUE(prompt_.ScriptDone());
}

}  // namespace
}  // namespace mirl::testing
