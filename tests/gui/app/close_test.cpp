// Closing the main window and the end of the desktop session: the busy question and the
// settings that reach the hive.
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "gui/app/app_resources.h"
#include "gui/app/send_editor_window.h"
#include "support/gui_test.h"

namespace mirl::testing {
namespace {

// The exact text that each recorded busy question is compared with.
const QString kBusyQuestion = QString::fromUtf8(
    "現在処理中です。\n終了した場合ﾃﾞｰﾀが壊れる可能性があります。\nよろしいですか。");

struct SendingEditor : SendEditorWindow {
  QWidget window;
  bool sending = true;
  QWidget* Window() override { return &window; }
  bool SendingInProgress() const override { return sending; }
  void SetCloseWithoutAsking(bool) override {}
};

using CloseTest = GuiTest;

// Connected counts as idle, so closing asks nothing, emits mainWindowClosed once, hides the frame
// and writes the settings with the frame's geometry.
TEST_F(CloseTest, ClosingWhileIdleAsksNothingAndSavesTheSettings) {
  StartApp();
  QSignalSpy closed(app.get(), &Application::mainWindowClosed);
  app->settings().SetServer("mail.example.jp");
  app->settings().set_connection_state(ConnectionState::Connected);  // online is not busy
  frame().move(70, 80);
  frame().resize(520, 410);

  // The exit command goes the same way as the window's close button.
  frame().commands().Action(kCmdExit)->trigger();
  // The exit command's close runs through the event loop, so posted events are processed before
  // checking.
  ProcessPostedEvents();

  // prompt_ records every question put to the user; an empty record means none was asked.
  EXPECT_TRUE(prompt_.calls().empty());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(frame().isVisible());
  const auto stored = StoredSettings();
  EXPECT_EQ(stored->Server(), "mail.example.jp");
  EXPECT_EQ(stored->WindowPosX(), 70);
  EXPECT_EQ(stored->WindowPosY(), 80);
  EXPECT_EQ(stored->WindowSizeX(), 520);
  EXPECT_EQ(stored->WindowSizeY(), 410);
  // The pane sizes are not touched by this test; these are the values that reach the hive.
  EXPECT_EQ(stored->ForderWindowSize(), 100);
  EXPECT_EQ(stored->MailListWindowSize(), 90);
}

// Two ways of being busy are checked: a transfer on the connection, or an editor that is still
// sending.
TEST_F(CloseTest, ClosingWhileBusyAsksAndNoKeepsTheProgramRunning) {
  SendingEditor editor;
  const struct {
    const char* what;
    bool transfer;
    bool editor_sending;
  } cases[] = {{"receiving", true, false}, {"sending from the editor", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartApp();
    app->settings().SetServer("changed.example.jp");
    if (c.transfer) app->settings().set_connection_state(ConnectionState::Busy);
    if (c.editor_sending) app->SetSendEditor(&editor);

    // Calls from earlier starts are cleared so that the check below counts only this close; the
    // queued No answers the one question.
    prompt_.ClearCalls();
    prompt_.QueueAnswer(MessageAnswer::kNo);
    // A refused close returns false, keeps the window and writes nothing, so the stored server is
    // still the empty one.
    EXPECT_FALSE(frame().close());
    ASSERT_EQ(prompt_.calls().size(), 1u);
    const PromptCall& question = prompt_.calls()[0];
    EXPECT_EQ(question.text, kBusyQuestion);
    EXPECT_EQ(question.caption, QStringLiteral("Mirl3"));
    EXPECT_EQ(question.buttons, MessageButtons::kYesNo);
    EXPECT_EQ(question.icon, MessageIcon::kQuestion);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(StoredSettings()->Server(), "");

    prompt_.QueueAnswer(MessageAnswer::kYes);
    // Yes lets the close go ahead, and only then is the changed server written.
    EXPECT_TRUE(frame().close());
    EXPECT_EQ(StoredSettings()->Server(), "changed.example.jp");

    // The editor is detached before the app is destroyed, and the stored server is reset, so the
    // next case starts with an empty stored server as its check expects.
    app->SetSendEditor(nullptr);
    app->Exit();
    app.reset();
    StoreSettings([](Settings& settings) { settings.SetServer(""); });
  }
}

// A maximised frame stores its normal rectangle, not its maximised size.
TEST_F(CloseTest, AMaximisedWindowSavesItsRestoredRectangle) {
  StartApp();
  frame().move(30, 40);
  frame().resize(500, 400);
  // The move and resize must take effect before maximising, or the normal rectangle would not be
  // 30,40 500x400.
  ProcessPostedEvents();
  frame().showMaximized();
  // Maximising is applied asynchronously, so the test waits until the size has changed.
  ASSERT_TRUE(QTest::qWaitFor([this] { return frame().size() != QSize(500, 400); }));

  EXPECT_TRUE(frame().close());
  const auto stored = StoredSettings();
  EXPECT_EQ(stored->WindowPosX(), 30);
  EXPECT_EQ(stored->WindowPosY(), 40);
  EXPECT_EQ(stored->WindowSizeX(), 500);
  EXPECT_EQ(stored->WindowSizeY(), 400);
}

// The argument says whether the user may be asked. Busy with a No answer refuses the end and
// stores nothing.
TEST_F(CloseTest, SessionEndSavesTheSettingsUnlessRefusedWhileBusy) {
  StartApp();
  app->settings().SetHomeDir("/home/taro/mail");

  app->settings().set_connection_state(ConnectionState::Busy);
  prompt_.QueueAnswer(MessageAnswer::kNo);
  EXPECT_FALSE(app->SessionEndRequested(true));
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<QString>{kBusyQuestion});
  EXPECT_EQ(StoredSettings()->HomeDir(), "");

  // A session that lets nobody ask ends anyway; the settings are kept.
  EXPECT_TRUE(app->SessionEndRequested(false));
  EXPECT_EQ(StoredSettings()->HomeDir(), "/home/taro/mail");

  // Offline is not busy, so the session ends with no question and the new home directory is
  // stored.
  app->settings().set_connection_state(ConnectionState::Offline);
  app->settings().SetHomeDir("/srv/mail");
  prompt_.ClearCalls();
  EXPECT_TRUE(app->SessionEndRequested(true));
  EXPECT_TRUE(prompt_.calls().empty());
  EXPECT_EQ(StoredSettings()->HomeDir(), "/srv/mail");
}

}  // namespace
}  // namespace mirl::testing
