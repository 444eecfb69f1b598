// "接続の詳細" in the environment settings: the values it edits reach the settings on OK
// only, and the usual ports follow the choice of security.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>

#include "support/gui_test.h"

namespace mirl::testing {
namespace {

class ConnectionProfileTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StoreSettings([](Settings& settings) {
      settings.SetServer("pop.example.jp");
      settings.SetHomeDir("/home/taro/mail");
    });
    StartApp();
  }

  // Opens the details from the environment dialog, runs `edit` in them, and presses OK
  // (or Cancel) in both.
  void EditProfile(const std::function<void(QDialog&)>& edit, const char* environment_button) {
    prompt_.QueueDialogStep([](QDialog& dialog) { Click(dialog, "connection_profile_button"); });
    prompt_.QueueDialogStep(edit);
    prompt_.QueueDialogStep(
        [environment_button](QDialog& dialog) { Click(dialog, environment_button); });
    frame().commands().Action(102)->trigger();
  }
};

TEST_F(ConnectionProfileTest, DetailsAreKeptWithTheOtherSettingsOnOk) {
  int pop3_shown = 0;
  int smtp_shown = 0;
  EditProfile(
      [&](QDialog& dialog) {
        auto* security = dialog.findChild<QComboBox*>(QStringLiteral("security"));
        auto* pop3 = dialog.findChild<QSpinBox*>(QStringLiteral("pop3_port"));
        auto* smtp = dialog.findChild<QSpinBox*>(QStringLiteral("smtp_port"));
        pop3_shown = pop3->value();
        smtp_shown = smtp->value();
        security->setCurrentIndex(1);  // implicit TLS: the ports follow
        EXPECT_EQ(pop3->value(), 995);
        EXPECT_EQ(smtp->value(), 465);
        smtp->setValue(2465);
        SetText(dialog, "smtp_server", QStringLiteral("smtp.example.jp"));
        SetText(dialog, "ca_file", QStringLiteral("/etc/ssl/our-ca.crt"));
        Click(dialog, "ok");
      },
      "ok");
  EXPECT_EQ(pop3_shown, 110);
  EXPECT_EQ(smtp_shown, 587);
  const Settings& settings = app->settings();
  EXPECT_EQ(settings.Security(), Settings::kImplicitTls);
  EXPECT_EQ(settings.Pop3Port(), 995);
  EXPECT_EQ(settings.SmtpPort(), 2465);
  EXPECT_EQ(settings.SmtpServer(), "smtp.example.jp");
  EXPECT_EQ(settings.CaFile(), "/etc/ssl/our-ca.crt");

  // Written with the others when the program closes.
  app->SaveSettings();
  EXPECT_EQ(StoredSettings()->SmtpPort(), 2465);
  EXPECT_EQ(StoredSettings()->CaFile(), "/etc/ssl/our-ca.crt");
}

TEST_F(ConnectionProfileTest, CancelInEitherDialogChangesNothing) {
  for (const auto& [details_button, environment_button] :
       {std::pair{"cancel", "ok"}, std::pair{"ok", "cancel"}}) {
    EditProfile(
        [details_button](QDialog& dialog) {
          SetText(dialog, "smtp_server", QStringLiteral("other.example.jp"));
          Click(dialog, details_button);
        },
        environment_button);
    EXPECT_EQ(app->settings().SmtpServer(), "") << details_button << environment_button;
  }
}

}  // namespace
}  // namespace mirl::testing
