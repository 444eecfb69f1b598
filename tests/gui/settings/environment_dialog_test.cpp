// The environment settings command: its checks, the home directory loop, and what it
// changes online and offline.
#include <QAction>
#include <QDialog>
#include <vector>

#include "gui/app/app_resources.h"
#include "support/gui_test.h"

namespace mirl::testing {
namespace {

// Object name of the environment dialog. DialogRuns counts how many times the dialog was shown.
const QString kDialog = QStringLiteral("dialog_111");

class EnvironmentDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StoreSettings([](Settings& settings) {
      settings.SetServer("pop.example.jp");
      settings.SetUserName("taro");
      settings.SetHomeDir("/home/taro/mail");
    });
    StartApp();
  }

  // Chooses the command as the user would: through its action.
  void RunCommand() {
    // Command 102 is the environment settings command. The checks ensure the test triggers the
    // same enabled action that a menu click would.
    QAction* action = frame().commands().Action(102);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->objectName(), QStringLiteral("cmd_102"));
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }

  // Dialog step that types into one field and presses OK. Press, below, only clicks a button.
  static ScriptedPrompt::DialogStep Fill(const char* field, const QString& text) {
    return [field, text](QDialog& dialog) {
      SetText(dialog, field, text);
      Click(dialog, "ok");
    };
  }
  static ScriptedPrompt::DialogStep Press(const char* button) {
    return [button](QDialog& dialog) { Click(dialog, button); };
  }
};

// "2" and "61" are out of range, while letters, an empty field and "-5" all get the whole-number
// message. The 20-digit value overflows an int, yet it gets the range message.
TEST_F(EnvironmentDialogTest, IntervalMustBeAWholeNumberFromThreeToSixty) {
  const QString range =
      QString::fromUtf8("ﾒｰﾙ到着通知間隔には 3 から 60 迄の\n整数を入力してください。");
  const QString number = QString::fromUtf8("ﾒｰﾙ到着通知間隔には整数を入力してください。");
  const struct {
    const char* text;
    QString message;
  } cases[] = {{"2", range}, {"61", range},  {"abc", number},
               {"", number}, {"-5", number}, {"99999999999999999999", range}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    prompt_.ClearCalls();
    QString focus;
    prompt_.QueueDialogStep(Fill("check_interval", QString::fromLatin1(c.text)));
    // The dialog stays open after the message. This second step sees it with the focus on the
    // failing field, then cancels.
    prompt_.QueueDialogStep([&focus](QDialog& dialog) {
      focus = FocusName(dialog);
      Click(dialog, "cancel");
    });
    RunCommand();
    EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{c.message});
    EXPECT_EQ(prompt_.calls()[1].icon, MessageIcon::kExclamation);
    EXPECT_EQ(focus, QStringLiteral("check_interval"));
    // Every case ended in Cancel, so the interval keeps its starting value, 3.
    EXPECT_EQ(app->settings().MailChkTime(), 3);
  }

  // The limits themselves are accepted, blanks around the number too.
  for (const char* text : {"3", " 60 "}) {
    prompt_.QueueDialogStep(Fill("check_interval", QString::fromLatin1(text)));
    RunCommand();
    EXPECT_EQ(app->settings().MailChkTime(), QString::fromLatin1(text).trimmed().toInt());
  }
  EXPECT_TRUE(prompt_.ScriptDone());
}

// Length is counted in Shift-JIS bytes. 33 kanji are 66 bytes, over 64 although only 33
// characters; 131 kanji are 262 bytes, over 260.
TEST_F(EnvironmentDialogTest, TooLongFieldsAreRejectedCountingShiftJisBytes) {
  const QString kanji = QString::fromUtf8("漢");  // two bytes in Shift-JIS
  const struct {
    const char* field;
    QString text;
    const char* message;
  } cases[] = {
      {"server", QString(65, u'a'), "ｻｰﾊﾞｰ名は 64 文字以内で入力してください。"},
      {"server", kanji.repeated(33), "ｻｰﾊﾞｰ名は 64 文字以内で入力してください。"},
      {"user_name", QString(65, u'u'), "ﾛｸﾞｲﾝ名は 64 文字以内で入力してください。"},
      {"home_dir", QString(261, u'h'), "ﾎｰﾑﾃﾞｨﾚｸﾄﾘは 260 文字以内で入力してください。"},
      {"data_base", kanji.repeated(131), "ﾃﾞｰﾀﾍﾞｰｽ名は 260 文字以内で入力してください。"},
      {"mail_adr", QString(65, u'm'), "ﾒｰﾙｱﾄﾞﾚｽは 64 文字以内で入力してください。"},
      {"real_user_name", kanji.repeated(33), "本名は 64 文字以内で入力してください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    prompt_.ClearCalls();
    QString focus;
    prompt_.QueueDialogStep(Fill(c.field, c.text));
    prompt_.QueueDialogStep([&focus](QDialog& dialog) {
      focus = FocusName(dialog);
      Click(dialog, "cancel");
    });
    RunCommand();
    EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{QString::fromUtf8(c.message)});
    EXPECT_EQ(focus, QString::fromLatin1(c.field));
  }
  // Every case ended in Cancel, so the stored server is unchanged.
  EXPECT_EQ(app->settings().Server(), "pop.example.jp");

  // Exactly at the limit is fine: 32 double-byte characters are 64 bytes.
  prompt_.ClearCalls();
  prompt_.QueueDialogStep(Fill("real_user_name", kanji.repeated(32)));
  RunCommand();
  EXPECT_TRUE(prompt_.MessageTexts().empty());
  // A size of 64 for 32 characters shows the name is stored as its two-byte encoding.
  EXPECT_EQ(app->settings().RealUserName().size(), 64u);
}

// The settings hold CP932: a path or name with characters beyond it is refused with those
// characters named, never stored with 〓 in their place.
TEST_F(EnvironmentDialogTest, CharactersTheSettingsCannotHoldAreRefused) {
  // Each character the settings cannot hold is named once, in order, and repeats are dropped. The
  // two 😀 appear once, and 田 and the space pass.
  const struct {
    const char* field;
    QString text;
    const char* message;
  } cases[] = {
      {"home_dir", QString::fromUtf8("/home/josé-mail"),
       "ﾎｰﾑﾃﾞｨﾚｸﾄﾘに保存できない文字 (é) が含まれています。\n別の文字に置き換えてください。"},
      {"real_user_name", QString::fromUtf8("𠮷田 😀😀"),
       "本名に保存できない文字 (𠮷😀) が含まれています。\n別の文字に置き換えてください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    prompt_.ClearCalls();
    QString focus;
    prompt_.QueueDialogStep(Fill(c.field, c.text));
    prompt_.QueueDialogStep([&focus](QDialog& dialog) {
      focus = FocusName(dialog);
      Click(dialog, "cancel");
    });
    RunCommand();
    EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{QString::fromUtf8(c.message)});
    EXPECT_EQ(focus, QString::fromLatin1(c.field));
  }
  EXPECT_EQ(app->settings().HomeDir(), "/home/taro/mail");
  EXPECT_EQ(app->settings().RealUserName(), "");
}

// Every check fails at once, and each OK reports only the first failure. The order is interval,
// home, server, real name, database, login name, address, not the order of the fields. The mends
// follow that order.
TEST_F(EnvironmentDialogTest, ChecksRunInTheirOrderOneFailureAtATime) {
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "check_interval", QStringLiteral("x"));
    for (const char* field : {"server", "user_name", "mail_adr", "real_user_name"}) {
      SetText(dialog, field, QString(65, u'x'));
    }
    SetText(dialog, "home_dir", QString(261, u'x'));
    SetText(dialog, "data_base", QString(261, u'x'));
    Click(dialog, "ok");
  });
  // The user mends the field the message named, and presses OK again.
  const struct {
    const char* field;
    const char* value;
  } mends[] = {{"check_interval", "10"}, {"home_dir", "/m"}, {"server", "s"},
               {"real_user_name", "r"},  {"data_base", "d"}, {"user_name", "u"},
               {"mail_adr", "a@b"}};
  for (const auto& mend : mends)
    prompt_.QueueDialogStep(Fill(mend.field, QString::fromLatin1(mend.value)));
  RunCommand();

  const std::vector<QString> expected = {
      QString::fromUtf8("ﾒｰﾙ到着通知間隔には整数を入力してください。"),
      QString::fromUtf8("ﾎｰﾑﾃﾞｨﾚｸﾄﾘは 260 文字以内で入力してください。"),
      QString::fromUtf8("ｻｰﾊﾞｰ名は 64 文字以内で入力してください。"),
      QString::fromUtf8("本名は 64 文字以内で入力してください。"),
      QString::fromUtf8("ﾃﾞｰﾀﾍﾞｰｽ名は 260 文字以内で入力してください。"),
      QString::fromUtf8("ﾛｸﾞｲﾝ名は 64 文字以内で入力してください。"),
      QString::fromUtf8("ﾒｰﾙｱﾄﾞﾚｽは 64 文字以内で入力してください。"),
  };
  EXPECT_EQ(prompt_.MessageTexts(), expected);
  // All seven OKs act on the same open dialog: it is shown once and stays open after each message.
  EXPECT_EQ(prompt_.DialogRuns(kDialog), 1);
  EXPECT_EQ(app->settings().MailChkTime(), 10);
  EXPECT_EQ(app->settings().MailAdr(), "a@b");
}

// An empty home directory is refused on Cancel as well as on OK. Each refusal shows the dialog
// again with the values entered, giving three messages and four runs.
TEST_F(EnvironmentDialogTest, TheDialogCannotBeLeftWithAnEmptyHomeDirectory) {
  const QString no_home = QString::fromUtf8("ﾎｰﾑﾃﾞｨﾚｸﾄﾘが設定されていません。");
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetText(dialog, "home_dir", QString());
    SetText(dialog, "server", QStringLiteral("typed.example.jp"));
    Click(dialog, "cancel");
  });
  prompt_.QueueDialogStep(Press("ok"));          // OK, still without a home directory
  prompt_.QueueDialogStep(Press("cancel"));      // and Cancel once more
  prompt_.QueueDialogStep([](QDialog& dialog) {  // the dialog comes back as the user left it
    EXPECT_EQ(Text(dialog, "server"), QStringLiteral("typed.example.jp"));
    SetText(dialog, "home_dir", QStringLiteral("/srv/mail"));
    Click(dialog, "cancel");
  });
  RunCommand();

  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>(3, no_home));
  EXPECT_EQ(prompt_.DialogRuns(kDialog), 4);
  // It ended with Cancel: nothing changed.
  EXPECT_EQ(app->settings().HomeDir(), "/home/taro/mail");
  EXPECT_EQ(app->settings().Server(), "pop.example.jp");
}

// While connected, the server, login name, address and home directory change only their configured
// values. The values in use stay until the disconnect.
TEST_F(EnvironmentDialogTest, WhileConnectedTheHostIdentityWaitsForTheDisconnect) {
  Settings& settings = app->settings();
  settings.set_connection_state(ConnectionState::Connected);
  int refreshes = 0;
  frame().messages().Register(UM_REFRESH_FOLDERS, [&refreshes](qintptr, qintptr) { ++refreshes; });

  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(Text(dialog, "mail_adr"),
              QStringLiteral("taro"));  // empty address shows the login name
    SetText(dialog, "server", QStringLiteral("new.example.jp"));
    SetText(dialog, "user_name", QStringLiteral("hanako"));
    SetText(dialog, "home_dir", QStringLiteral("/home/hanako/mail"));
    SetText(dialog, "real_user_name", QString::fromUtf8("山田花子"));
    SetText(dialog, "check_interval", QStringLiteral("15"));
    Click(dialog, "ok");
  });
  RunCommand();

  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{QString::fromUtf8(
                                        "変更したｻｰﾊﾞｰ、ﾛｸﾞｲﾝ名、ﾒｰﾙｱﾄﾞﾚｽ、ﾎｰﾑﾃﾞｨﾚｸﾄﾘは\n"
                                        "接続解除時または次回起動時より有効になります。")});
  EXPECT_EQ(settings.ConfiguredServer(), "new.example.jp");
  EXPECT_EQ(settings.ConfiguredUserName(), "hanako");
  EXPECT_EQ(settings.ConfiguredHomeDir(), "/home/hanako/mail");
  EXPECT_EQ(settings.Server(), "pop.example.jp");
  EXPECT_EQ(settings.UserName(), "taro");
  EXPECT_EQ(settings.HomeDir(), "/home/taro/mail");
  // The other values apply at once, and the folder display stays with the home in use.
  EXPECT_EQ(settings.RealUserName(), "\x8e\x52\x93\x63\x89\xd4\x8e\x71");
  EXPECT_EQ(settings.MailChkTime(), 15);
  // The home directory in use did not change, so the folder list is not refreshed.
  EXPECT_EQ(refreshes, 0);

  // Opened again while still connected, the dialog shows the configured values; OK without
  // a change says nothing.
  prompt_.ClearCalls();
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(Text(dialog, "server"), QStringLiteral("new.example.jp"));
    Click(dialog, "ok");
  });
  RunCommand();
  // The deferred-change message appears only when a run changes the host identity; here the
  // configured values are already the ones shown.
  EXPECT_TRUE(prompt_.MessageTexts().empty());
}

// Offline, a new home directory applies at once. It refreshes the folders and then opens folder 0
// with mail -1, in that order.
TEST_F(EnvironmentDialogTest, OfflineANewHomeDirectoryShowsItsFolders) {
  std::vector<std::pair<int, qintptr>> sent;
  frame().messages().Register(
      UM_REFRESH_FOLDERS, [&sent](qintptr, qintptr) { sent.emplace_back(UM_REFRESH_FOLDERS, 0); });
  frame().messages().Register(UM_OPEN_FOLDER, [&sent](qintptr folder, qintptr mail) {
    EXPECT_EQ(folder, 0);
    sent.emplace_back(UM_OPEN_FOLDER, mail);
  });

  prompt_.QueueDialogStep(Fill("home_dir", QStringLiteral("/srv/mail")));
  RunCommand();

  EXPECT_TRUE(prompt_.MessageTexts().empty());
  EXPECT_EQ(app->settings().HomeDir(), "/srv/mail");
  EXPECT_EQ(app->settings().ConfiguredHomeDir(), "/srv/mail");
  EXPECT_EQ(sent,
            (std::vector<std::pair<int, qintptr>>{{UM_REFRESH_FOLDERS, 0}, {UM_OPEN_FOLDER, -1}}));

  // The same home directory again: the folders stay as they are.
  sent.clear();
  prompt_.QueueDialogStep(Press("ok"));
  RunCommand();
  // An unchanged home directory sends neither message.
  EXPECT_TRUE(sent.empty());
}

TEST_F(EnvironmentDialogTest, DatabaseChangesWaitForTheNextStartOnceTheDataIsLoaded) {
  const std::vector<QString> deferred = {
      QString::fromUtf8("変更したﾃﾞｰﾀﾍﾞｰｽの設定は\n次回起動時より有効になります。")};

  prompt_.QueueDialogStep(Fill("data_base", QStringLiteral("/data/shain.db")));
  RunCommand();
  // Before the directory data is loaded, the database change applies without any message.
  EXPECT_TRUE(prompt_.MessageTexts().empty());  // nothing loaded yet

  app->SetDirectoryDataLoaded(true);
  prompt_.QueueDialogStep([](QDialog& dialog) {
    SetChecked(dialog, "use_local", true);
    Click(dialog, "ok");
  });
  RunCommand();
  // Once the data is loaded, a database change is still stored but reported as taking effect at
  // the next start.
  EXPECT_EQ(prompt_.MessageTexts(), deferred);
  EXPECT_EQ(app->settings().UseLocal(), 1);
  EXPECT_EQ(app->settings().DataBase(), "/data/shain.db");
}

TEST_F(EnvironmentDialogTest, OptionsRoundTripThroughTheDialog) {
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_TRUE(IsChecked(dialog, "code_jis"));  // defaults: JIS, delete on the host
    EXPECT_TRUE(IsChecked(dialog, "mail_del"));
    SetChecked(dialog, "code_euc", true);
    SetChecked(dialog, "mail_del", false);
    SetChecked(dialog, "mail_read", true);
    SetChecked(dialog, "post_top", true);
    Click(dialog, "ok");
  });
  RunCommand();
  const Settings& settings = app->settings();
  EXPECT_EQ(settings.MailCode(), 0);
  EXPECT_EQ(settings.MailDel(), 0);
  EXPECT_EQ(settings.MailRead(), 1);
  EXPECT_EQ(settings.PostTop(), 1);
  // Nothing reaches the hive before the program closes.
  EXPECT_EQ(StoredSettings()->MailCode(), 1);
}

}  // namespace
}  // namespace mirl::testing
