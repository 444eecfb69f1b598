// The post window against the loopback mail host: when it checks, what a growing count
// does, the notice and its "読込(&R)", and its closing.
#include "gui/transport/post_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include "core/settings/stored_password.h"
#include "gui/app/main_frame.h"
#include "gui/transport/notice_dialog.h"
#include "lib/ruzirir/ruzirir.h"
#include "transport_fixture.h"

namespace mirl::testing {
namespace {

class PostWindowTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    StoredPassword().Save(kPassword);
  }
};

TEST_F(PostWindowTest, ChecksEveryMailChkTimeMinutesAfterTheOneAtConnect) {
  Seed({"a"});
  Start([](Settings& settings) { settings.SetMailChkTime(3); });
  Connect();
  ASSERT_NE(post(), nullptr);
  EXPECT_EQ(post()->count(), 1);  // the check right after connecting

  // Mail that arrives is seen at minutes 3, 6 and 9, not before.
  for (int check = 1; check <= 3; ++check) {
    SCOPED_TRACE(check);
    Seed({"m" + std::to_string(check)});
    Tick(2);
    EXPECT_EQ(post()->count(), check);
    Tick();
    EXPECT_EQ(post()->count(), check + 1);
    EXPECT_EQ(post()->windowTitle(), QString::fromUtf8("Mirl3ﾎﾟｽﾄ - [%1]通").arg(check + 1));
    EXPECT_EQ(post()->icon_id(), 122);
  }

  // While a transfer runs the minute passes without a check; the check follows.
  Seed({"late"});
  Tick(2);
  app->settings().set_connection_state(ConnectionState::Busy);
  Tick();
  app->settings().set_connection_state(ConnectionState::Connected);
  EXPECT_EQ(post()->count(), 4);
  Tick();
  EXPECT_EQ(post()->count(), 5);
  EXPECT_EQ(frame().StatusText(), QString::fromUtf8("ﾚﾃﾞｨ"));
}

// A background check that cannot reach the host opens no box: the failure shows once in the
// status bar and stays in the post window's tip until a check succeeds.
TEST_F(PostWindowTest, AFailingBackgroundCheckIsToldOnceWithoutABox) {
  Start([](Settings& settings) { settings.SetMailChkTime(3); });
  Connect();
  ASSERT_NE(post(), nullptr);
  const int session = app->host_session();
  app->set_host_session(ruzirir::SessionOpen(kUser, kPassword, "127.0.0.1:1"));
  prompt_.ClearCalls();

  Tick(3);
  EXPECT_TRUE(prompt_.MessageTexts().empty());
  EXPECT_TRUE(frame().StatusText().startsWith(QString::fromUtf8("新着ﾒｰﾙﾁｪｯｸに失敗しました: ")))
      << frame().StatusText().toStdString();
  EXPECT_FALSE(post()->check_failure().isEmpty());
  EXPECT_TRUE(post()->toolTip().contains(post()->check_failure()));

  frame().SetStatusText(QString::fromUtf8("ﾚﾃﾞｨ"));
  Tick(6);  // the same failure twice more: nothing new is said
  EXPECT_TRUE(prompt_.MessageTexts().empty());
  EXPECT_EQ(frame().StatusText(), QString::fromUtf8("ﾚﾃﾞｨ"));

  ruzirir::SessionClose(app->host_session());
  app->set_host_session(session);
  Seed({"back"});
  Tick(3);
  EXPECT_TRUE(post()->check_failure().isEmpty());
  EXPECT_EQ(post()->count(), 1);
  EXPECT_EQ(post()->toolTip(), post()->windowTitle());
}

TEST_F(PostWindowTest, NoticeCountsNewMailWhileOpenAndReceivesOnRequest) {
  Start([](Settings& settings) {
    settings.SetPostTop(1);
    settings.SetRealUserName("\x8e\x4f\x98\x59");  // 三郎
  });
  Connect();
  ASSERT_NE(post(), nullptr);
  EXPECT_EQ(post()->notice(), nullptr);

  Seed({"a", "b"});
  Tick(3);
  ASSERT_NE(post()->notice(), nullptr);
  EXPECT_EQ(post()->notice()->NewMailText(),
            QString::fromUtf8("三郎 さん宛に\n新しいﾒｰﾙが 2 通届きました。"));
  EXPECT_EQ(post()->notice()->TotalText(), QString::fromUtf8("総数： 2 通"));

  // The notice is still open when three more arrive: 3 new, 5 in all.
  Seed({"c", "d", "e"});
  Tick(3);
  ASSERT_NE(post()->notice(), nullptr);
  EXPECT_EQ(post()->notice()->NewMailText(),
            QString::fromUtf8("三郎 さん宛に\n新しいﾒｰﾙが 3 通届きました。"));
  EXPECT_EQ(post()->notice()->TotalText(), QString::fromUtf8("総数： 5 通"));

  // "読込(&R)": the notice goes and the mail is received; the receive resets the count.
  post()->notice()->findChild<QPushButton*>(QStringLiteral("receive"))->click();
  for (int i = 0; i < 6; ++i) ProcessPostedEvents();
  EXPECT_EQ(post()->notice(), nullptr);
  EXPECT_EQ(InboxSubjects(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(post()->count(), 0);
  EXPECT_EQ(post()->icon_id(), 121);
  EXPECT_EQ(post()->windowTitle(), QString::fromUtf8("Mirl3ﾎﾟｽﾄ - [0]通"));

  // Only mail that comes after the receive counts, and a new notice starts its total again.
  Seed({"f"});
  Tick(3);
  ASSERT_NE(post()->notice(), nullptr);
  EXPECT_EQ(post()->notice()->NewMailText(),
            QString::fromUtf8("三郎 さん宛に\n新しいﾒｰﾙが 1 通届きました。"));
  EXPECT_EQ(post()->notice()->TotalText(), QString::fromUtf8("総数： 1 通"));
  post()->notice()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
  ProcessPostedEvents();
  EXPECT_EQ(post()->notice(), nullptr);
  EXPECT_EQ(post()->icon_id(), 122);  // the icon stays until mail is received
}

TEST_F(PostWindowTest, OpeningTheIconReceivesAndTheWindowStaysAnIcon) {
  Start();
  Connect();
  ASSERT_NE(post(), nullptr);
  Seed({"a"});

  // While a transfer runs, opening does nothing more.
  app->settings().set_connection_state(ConnectionState::Busy);
  post()->OpenIcon();
  for (int i = 0; i < 4; ++i) ProcessPostedEvents();
  app->settings().set_connection_state(ConnectionState::Connected);
  EXPECT_TRUE(InboxSubjects().empty());

  frame().showMinimized();
  post()->setWindowState(Qt::WindowNoState);  // the user opens the icon
  for (int i = 0; i < 6; ++i) ProcessPostedEvents();
  EXPECT_EQ(InboxSubjects(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(post()->isMinimized());
  EXPECT_FALSE(frame().isMinimized());
}

TEST_F(PostWindowTest, ShutdownClosesThePostWindow) {
  Start();
  Connect();
  QPointer<PostWindow> window = post();
  ASSERT_NE(window, nullptr);
  app->Exit();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window, nullptr);
}

}  // namespace
}  // namespace mirl::testing
