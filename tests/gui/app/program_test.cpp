// mirl3 from the command line.
#include <QFile>
#include <QImage>
#include <QProcess>

#include "support/gui_test.h"

namespace mirl::testing {
namespace {

using ProgramTest = GuiTest;

TEST_F(ProgramTest, ScreenshotRendersTheWindowWithoutWaitingForAnyone) {
  // A user without a home directory: a normal start would open the environment settings
  // dialog. The window's stored place must survive the picture.
  StoreSettings([](Settings& settings) {
    settings.SetWindowPosX(120);
    settings.SetWindowPosY(80);
    settings.SetWindowSizeX(700);
    settings.SetWindowSizeY(500);
  });
  const QString picture = temp_.path() + QStringLiteral("/window.png");
  QProcess program;
  program.setProcessEnvironment(ProgramEnvironment());
  program.start(ProgramPath(), {QStringLiteral("--config-dir"), config_dir_,
                                QStringLiteral("--screenshot"), picture});
  ASSERT_TRUE(program.waitForFinished(60000)) << "mirl3 --screenshot did not end";
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(700, 500));
  // Nothing was written back: neither the offscreen window's place nor the user tables.
  const std::unique_ptr<Settings> after = StoredSettings();
  EXPECT_EQ(after->WindowPosX(), 120);
  EXPECT_EQ(after->WindowPosY(), 80);
  EXPECT_EQ(after->WindowSizeX(), 700);
  QFile hive(config_dir_ + QStringLiteral("/registry.reg"));
  ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
  EXPECT_FALSE(hive.readAll().contains("FilterStr"));
}

TEST_F(ProgramTest, VersionAndBadArguments) {
  const struct {
    QStringList arguments;
    int exit_code;
    const char* output;
  } cases[] = {{{QStringLiteral("--version")}, 0, "mirl3 2.21\n"},
               {{QStringLiteral("--no-such-option")}, 1, ""},
               {{QStringLiteral("--screenshot")}, 1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
    program.start(ProgramPath(), c.arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), c.exit_code);
    EXPECT_EQ(program.readAllStandardOutput().toStdString(), c.output);
  }
}

}  // namespace
}  // namespace mirl::testing
