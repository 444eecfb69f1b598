// Connecting and disconnecting against the loopback mail host: the connect dialog and its
// stored password, the connection state and what follows it.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "core/settings/registry_key.h"
#include "core/settings/stored_password.h"
#include "gui/app/main_frame.h"
#include "gui/app/shown_folder.h"
#include "gui/transport/post_window.h"
#include "lib/platform/config_dir.h"
#include "transport_fixture.h"

namespace mirl::testing {
namespace {

// Reads the text of the status bar label named "status_connection"; the frame must have such a
// QLabel, since the result of findChild is used without a check.
QString ConnectionPane(MainFrame& frame) {
  return frame.findChild<QLabel*>(QStringLiteral("status_connection"))->text();
}

// With a stored password and two seeded mails, connects through the dialog, checks the online
// state and the post window, then disconnects and checks that everything returns to the offline
// state.
TEST_F(TransportTest, ConnectWithTheStoredPasswordAndDisconnect) {
  StoredPassword().Save(kPassword);
  Seed({"one", "two"});
  Start();
  EXPECT_EQ(ConnectionPane(frame()), QStringLiteral("No Connect"));

  // Captured by reference because the step runs later, inside the prompt's RunDialog during
  // Run(103), and the assertions on them follow that call.
  QString focus;
  bool keep_checked = false;
  prompt_.QueueDialogStep([&](QDialog& dialog) {
    focus = FocusName(dialog);
    keep_checked = IsChecked(dialog, "save_password");
    EXPECT_EQ(Text(dialog, "user_name"), QString::fromLatin1(kUser));
    EXPECT_EQ(Text(dialog, "password"), QString::fromLatin1(kPassword));
    Click(dialog, "ok");
  });
  Run(103);
  // A password already stored puts the focus on the OK button rather than on a field.
  EXPECT_EQ(focus, QStringLiteral("ok"));
  EXPECT_TRUE(keep_checked);
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);
  // -1 is the value for no open session, so any other value means the connect opened one.
  EXPECT_NE(app->host_session(), -1);
  EXPECT_EQ(ConnectionPane(frame()), QStringLiteral("Connected"));
  EXPECT_EQ(frame().StatusText(), QString::fromUtf8("ﾚﾃﾞｨ"));
  EXPECT_FALSE(frame().commands().Action(103)->isEnabled());
  // Each of these commands is enabled only while connected; streaming the id names the one that
  // failed.
  for (const int online_only : {120, 32786, 32778})
    EXPECT_TRUE(frame().commands().Action(online_only)->isEnabled()) << online_only;

  // The post window is an icon, and its first check ran at once.
  ASSERT_NE(post(), nullptr);
  EXPECT_TRUE(post()->isMinimized());
  EXPECT_EQ(post()->objectName(), QStringLiteral("MirlPostWClass"));
  // The first check counts the two seeded mails, which is the [2] in the title.
  EXPECT_EQ(post()->count(), 2);
  EXPECT_EQ(post()->windowTitle(), QString::fromUtf8("Mirl3ﾎﾟｽﾄ - [2]通"));
  EXPECT_EQ(post()->icon_id(), 122);

  // Queued for the message box that the disconnect command shows; its text is checked next.
  prompt_.QueueAnswer(MessageAnswer::kOk);
  Run(32778);
  EXPECT_EQ(prompt_.MessageTexts().back(), QString::fromUtf8("ﾎｽﾄとの接続を解除します。"));
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Offline);
  EXPECT_EQ(app->host_session(), -1);
  EXPECT_EQ(post(), nullptr);
  EXPECT_EQ(ConnectionPane(frame()), QStringLiteral("No Connect"));
  EXPECT_TRUE(frame().commands().Action(103)->isEnabled());
  EXPECT_FALSE(frame().commands().Action(120)->isEnabled());
}

// Writes a stored password whose recorded size is wrong, then connects twice: once with the box
// checked and once unchecked, checking what is stored after each.
TEST_F(TransportTest, StoredPasswordIsKeptOnlyWhenChecked) {
  // A size that does not match the text counts as no password.
  {
    // The braces end the key's lifetime before Start(), so the program reads the values written
    // here.
    RegistryKey key(platform::HivePath());
    ASSERT_TRUE(key.Open(kRegistryRootPath));
    key.WriteString("UserPass", "Password", StoredPassword::Encode(kPassword));
    key.WriteNumber("UserPass", "PassSize", 3);
  }
  Start();
  QString focus;
  prompt_.QueueDialogStep([&](QDialog& dialog) {
    focus = FocusName(dialog);
    EXPECT_EQ(Text(dialog, "password"), QString());
    EXPECT_FALSE(IsChecked(dialog, "save_password"));
    SetText(dialog, "password", QString::fromLatin1(kPassword));
    SetChecked(dialog, "save_password", true);
    Click(dialog, "ok");
  });
  Run(103);
  // With no usable stored password, the focus goes to the password field.
  EXPECT_EQ(focus, QStringLiteral("password"));
  ASSERT_EQ(app->settings().connection_state(), ConnectionState::Connected);
  EXPECT_EQ(StoredPassword().Load(), std::optional<std::string>(kPassword));

  prompt_.QueueAnswer(MessageAnswer::kOk);
  Run(32778);
  // Unchecked: the stored password goes (empty text, size 0), the connection still works.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetChecked(dialog, "save_password", false);
    Click(dialog, "ok");
  });
  Run(103);
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);
  RegistryKey key(platform::HivePath());
  ASSERT_TRUE(key.Open(kRegistryRootPath));
  // The defaults "missing" and 99 tell an absent entry apart from one that was emptied.
  EXPECT_EQ(key.ReadString("UserPass", "Password", "missing"), "");
  EXPECT_EQ(key.ReadNumber("UserPass", "PassSize", 99), 0);
}

// One dialog run meets both length refusals, then a missing server, and after that a password the
// host rejects.
TEST_F(TransportTest, ConnectRefusals) {
  Start([](Settings& settings) { settings.SetServer(""); });
  // 65 characters, one more than the limit the refusal messages state.
  const QString long_text(65, QLatin1Char('a'));
  QString focus;
  // The three steps run against the same dialog: the first two OK presses are refused and the
  // dialog stays open, so the next step continues in it.
  prompt_.QueueDialogStep([&](QDialog& dialog) {
    SetText(dialog, "user_name", long_text);
    Click(dialog, "ok");  // refused, the dialog stays
    // Read after the refused click, so it shows where the refusal put the focus.
    focus = FocusName(dialog);
  });
  prompt_.QueueDialogStep([&](QDialog& dialog) {
    SetText(dialog, "user_name", QString::fromLatin1(kUser));
    SetText(dialog, "password", long_text);
    Click(dialog, "ok");
  });
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "password", QString::fromLatin1(kPassword));
    Click(dialog, "ok");
  });
  Run(103);
  EXPECT_EQ(focus, QStringLiteral("user_name"));
  // No server: after the dialog, string 178.
  EXPECT_EQ(prompt_.MessageTexts(),
            (std::vector<QString>{QString::fromUtf8("ﾛｸﾞｲﾝ名は 64 文字以内で入力してください。"),
                                  QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞは 64 文字以内で入力してください。"),
                                  QString::fromUtf8("ｻｰﾊﾞｰが指定されていません。")}));
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Offline);

  // A wrong password: the host's refusal is shown and the session closed.
  app->settings().SetServer("127.0.0.1");
  // Clears only the recorded calls, not the queues, so MessageTexts below counts only this
  // attempt.
  prompt_.ClearCalls();
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "password", QStringLiteral("wrong"));
    Click(dialog, "ok");
  });
  Run(103);
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Offline);
  EXPECT_EQ(app->host_session(), -1);
  EXPECT_EQ(prompt_.MessageTexts().size(), 1u);
  EXPECT_EQ(post(), nullptr);
}

TEST_F(TransportTest, DisconnectSwitchesToAHomeDirectoryChangedWhileConnected) {
  StoredPassword().Save(kPassword);
  Start();
  Connect();
  // A sibling directory named after the current home with "2" appended, created before it is
  // configured.
  const std::string new_home = home_dir() + "2";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(new_home)));
  app->settings().SetConfiguredHomeDir(new_home);
  // While connected, the shown folder keeps the old home directory.
  EXPECT_EQ(app->shown_folder()->folder().home_dir(), home_dir());

  prompt_.QueueAnswer(MessageAnswer::kOk);
  Run(32778);
  EXPECT_EQ(app->settings().HomeDir(), new_home);
  EXPECT_EQ(app->shown_folder()->folder().home_dir(), new_home);
  EXPECT_EQ(ShownFolderName(), kInbox);
  // Switching creates the folder store "FORDER" in the new home.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(new_home + "/FORDER")));
}

}  // namespace
}  // namespace mirl::testing
