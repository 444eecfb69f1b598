// One mirl3 per user and settings directory: a second start brings the first to the front.
#include "gui/app/single_instance.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "support/gui_test.h"

namespace mirl::testing {
namespace {

using SingleInstanceTest = GuiTest;

TEST_F(SingleInstanceTest, OnlyTheSameSettingsDirectoryMeetsTheRunningInstance) {
  SingleInstance first(config_dir_);
  SingleInstance other_settings(config_dir_ + QStringLiteral("/other"));
  ASSERT_TRUE(first.Claim());
  EXPECT_TRUE(other_settings.Claim());

  QSignalSpy asked(&first, &SingleInstance::activationRequested);
  {
    SingleInstance second(config_dir_);
    EXPECT_FALSE(second.Claim());
  }
  EXPECT_TRUE(asked.wait(5000));
}

TEST_F(SingleInstanceTest, ASecondInstanceDoesNotSurviveAnEndedFirst) {
  {
    SingleInstance first(config_dir_);
    ASSERT_TRUE(first.Claim());
  }
  SingleInstance next(config_dir_);
  EXPECT_TRUE(next.Claim());
}

class SecondProgramTest : public GuiTest {
 protected:
  // Starts mirl3 with this test's settings directory; true when it ended by itself, at
  // once and quietly, while this process kept handling its events.
  bool RunSecondProgram() {
    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment());
    second.start(ProgramPath(), {QStringLiteral("--config-dir"), config_dir_});
    if (!second.waitForStarted(10000)) return false;
    const bool ended =
        QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
      second.kill();
      second.waitForFinished();
      return false;
    }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    return true;
  }
};

TEST_F(SecondProgramTest, BringsTheRunningWindowOrItsOpenDialogToTheFront) {
  StartOptions options = Quiet();
  options.single_instance = true;
  StartApp(options);
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&elsewhere] { return QApplication::activeWindow() == &elsewhere; }));

  ASSERT_TRUE(RunSecondProgram());
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &frame(); }, 5000));

  // A minimised window is restored.
  frame().showMinimized();
  ASSERT_TRUE(RunSecondProgram());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !frame().isMinimized(); }, 5000));

  // With a modal dialog open, the dialog is what comes to the front.
  QDialog dialog(&frame());
  dialog.setModal(true);
  dialog.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&elsewhere] { return QApplication::activeWindow() == &elsewhere; }));
  ASSERT_TRUE(RunSecondProgram());
  EXPECT_TRUE(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, 5000));
  EXPECT_TRUE(prompt_.calls().empty());
}

}  // namespace
}  // namespace mirl::testing
