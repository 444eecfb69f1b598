// Start-up: the command it posts, the window it shows, and where.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include "gui/app/app_resources.h"
#include "gui/app/send_editor_window.h"
#include "support/gui_test.h"

namespace mirl::testing {
namespace {

using StartupTest = GuiTest;

// Default start options with the single-instance check turned off.
StartOptions Interactive() {
  StartOptions options;
  options.single_instance = false;
  return options;
}

// The connect command is posted only when both the server and the home directory are set. Any
// other combination opens the environment settings dialog, dialog_111, once.
TEST_F(StartupTest, PostsConnectWhenConfiguredElseTheEnvironmentSettings) {
  const struct {
    const char* server;
    const char* home_dir;
    bool connects;
  } cases[] = {{"", "", false},
               {"", "/home/taro/mail", false},
               {"pop.example.jp", "", false},
               {"pop.example.jp", "/home/taro/mail", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " | " + c.home_dir);
    StoreSettings([&c](Settings& settings) {
      settings.SetServer(c.server);
      settings.SetHomeDir(c.home_dir);
    });
    prompt_.ClearCalls();
    // Each case starts a fresh application from the settings just stored, with the calls from the
    // previous case cleared.
    StartApp(Interactive());
    int connects = 0;
    // The handler is replaced before the posted events run, so a connect is counted instead of
    // performed.
    frame().commands().SetHandler(kCmdConnect, [&connects] { ++connects; });
    if (!c.connects) {
      prompt_.QueueDialogStep([](QDialog& dialog) {
        // The step fills in a home directory only when it is empty, so the dialog can be accepted
        // with OK.
        if (Text(dialog, "home_dir").isEmpty())
          SetText(dialog, "home_dir", QStringLiteral("/srv/mail"));
        Click(dialog, "ok");
      });
    }
    // Posted, so it runs once the window is up and the event loop turns.
    EXPECT_TRUE(prompt_.calls().empty());
    ProcessPostedEvents();
    // Exactly one of the two happens: one connect and no dialog, or one dialog and no connect.
    EXPECT_EQ(connects, c.connects ? 1 : 0);
    EXPECT_EQ(prompt_.DialogRuns(QStringLiteral("dialog_111")), c.connects ? 0 : 1);
    EXPECT_TRUE(prompt_.ScriptDone());
    app->Exit();
    // The application is destroyed so that the next case starts from nothing.
    app.reset();
  }
}

// Position, size and pane sizes are read from the stored settings, and the same for both split
// styles.
TEST_F(StartupTest, WindowTakesItsPlaceAndPaneSizesFromTheSettings) {
  for (const int frame_type : {0, 1}) {
    SCOPED_TRACE(frame_type);
    StoreSettings([frame_type](Settings& settings) {
      settings.SetWindowPosX(50);
      settings.SetWindowPosY(60);
      settings.SetWindowSizeX(500);
      settings.SetWindowSizeY(400);
      settings.SetForderWindowSize(120);
      settings.SetMailListWindowSize(150);
      // The style is set as NextFrameType, which is the one a start picks up.
      settings.SetNextFrameType(frame_type);
    });
    StartApp();
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("Mirl3"));
    EXPECT_EQ(frame().pos(), QPoint(50, 60));
    EXPECT_EQ(frame().size(), QSize(500, 400));
    EXPECT_EQ(frame().FolderPaneWidth(), 120);
    EXPECT_EQ(frame().MailListPaneHeight(), 150);
    // Split style 0 gives the folder list the full height, style 1 only the top row,
    // where it keeps 3 pixels more from the bottom than the mail list.
    if (frame_type == 0) {
      EXPECT_GT(frame().folder_list()->height(), frame().mail_list()->height());
    } else {
      EXPECT_EQ(frame().folder_list()->height() + 3, frame().mail_list()->height());
      // With a stored height of 150, the mail list gets 143 and the folder list 140.
      EXPECT_EQ(frame().mail_list()->height(), 150 - 7);
    }
    app->Exit();
    app.reset();
  }
}

// Exit deletes the shared body file and makes an open editor close without asking.
TEST_F(StartupTest, ExitRemovesTheSharedBodyFileAndClosesTheEditorWithoutAsking) {
  StartApp();
  const QString body = QString::fromStdString(app->shared_body_path());
  ASSERT_FALSE(body.isEmpty());
  EXPECT_TRUE(QFileInfo(body).fileName().startsWith(QStringLiteral("mirl")));
  // The shared body file lives directly in TMPDIR, under a name beginning with "mirl".
  EXPECT_EQ(QFileInfo(body).absolutePath(), QDir(qEnvironmentVariable("TMPDIR")).absolutePath());
  EXPECT_TRUE(QFileInfo::exists(body));

  struct Editor : SendEditorWindow {
    QWidget window;
    bool close_without_asking = false;
    QWidget* Window() override { return &window; }
    bool SendingInProgress() const override { return false; }
    // Records the flag so the test can see that Exit set it before closing.
    void SetCloseWithoutAsking(bool value) override { close_without_asking = value; }
  } editor;
  editor.window.show();
  app->SetSendEditor(&editor);

  app->Exit();
  // The flag was set, so the editor closed without asking.
  EXPECT_TRUE(editor.close_without_asking);
  EXPECT_FALSE(editor.window.isVisible());
  EXPECT_FALSE(QFileInfo::exists(body));
  // After Exit, the application holds no main frame.
  EXPECT_EQ(app->main_frame(), nullptr);
}

}  // namespace
}  // namespace mirl::testing
