// Caption, icon and owner of every message box.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "gui/app/send_editor_window.h"
#include "support/gui_test.h"

namespace mirl::testing {
namespace {

using ShowMessageTest = GuiTest;

// With kAuto the icon follows from the buttons: Ok, OkCancel, YesNo and YesNoCancel get the
// exclamation mark, while AbortRetryIgnore and RetryCancel get none. A named icon is kept as
// given.
TEST_F(ShowMessageTest, BoxesThatNameNoIconGetTheOneTheirButtonsCallFor) {
  StartApp();
  const struct {
    MessageButtons buttons;
    MessageIcon named;
    MessageIcon shown;
  } cases[] = {
      {MessageButtons::kOk, MessageIcon::kAuto, MessageIcon::kExclamation},
      {MessageButtons::kOkCancel, MessageIcon::kAuto, MessageIcon::kExclamation},
      {MessageButtons::kYesNo, MessageIcon::kAuto, MessageIcon::kExclamation},
      {MessageButtons::kYesNoCancel, MessageIcon::kAuto, MessageIcon::kExclamation},
      {MessageButtons::kAbortRetryIgnore, MessageIcon::kAuto, MessageIcon::kNone},
      {MessageButtons::kRetryCancel, MessageIcon::kAuto, MessageIcon::kNone},
      {MessageButtons::kOk, MessageIcon::kStop, MessageIcon::kStop},
      {MessageButtons::kYesNo, MessageIcon::kQuestion, MessageIcon::kQuestion},
      {MessageButtons::kRetryCancel, MessageIcon::kInformation, MessageIcon::kInformation},
  };
  for (const auto& c : cases) {
    // One answer is queued per case, so each box returns Cancel at once instead of waiting for a
    // person.
    prompt_.QueueAnswer(MessageAnswer::kCancel);
    EXPECT_EQ(app->ShowMessage(QStringLiteral("text"), {c.buttons, c.named}),
              MessageAnswer::kCancel);
    EXPECT_EQ(prompt_.calls().back().buttons, c.buttons);
    // On failure, the cast prints which button set went wrong.
    EXPECT_EQ(prompt_.calls().back().icon, c.shown) << static_cast<int>(c.buttons);
  }
}

TEST_F(ShowMessageTest, CaptionNamesTheEditorOnlyWhileTheEditorIsActive) {
  StartApp();
  // A stub editor. Only its window matters here; sending is never in progress and the close flag
  // is ignored.
  struct Editor : SendEditorWindow {
    QWidget window;
    QWidget* Window() override { return &window; }
    bool SendingInProgress() const override { return false; }
    void SetCloseWithoutAsking(bool) override {}
  } editor;
  // The registration is undone at the end, so the application keeps no pointer to this stack
  // object.
  app->SetSendEditor(&editor);
  QDialog main_dialog(&frame());

  const struct {
    const char* what;
    QWidget* active;
    const char* caption;
  } cases[] = {{"editor", &editor.window, "Mirl3ｴﾃﾞｨﾀ"},
               {"main window", &frame(), "Mirl3"},
               {"dialog of the main window", &main_dialog, "Mirl3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.active->show();
    c.active->activateWindow();
    // Activation completes asynchronously, so the test waits until Qt reports this window as
    // active.
    ASSERT_TRUE(QTest::qWaitFor([&c] { return QApplication::activeWindow() == c.active; }));
    app->ShowMessage(QStringLiteral("text"));
    EXPECT_EQ(prompt_.calls().back().caption, QString::fromUtf8(c.caption));
    // The box is owned by whichever window is active.
    EXPECT_EQ(prompt_.calls().back().owner, c.active);
  }
  app->SetSendEditor(nullptr);
}

}  // namespace
}  // namespace mirl::testing
