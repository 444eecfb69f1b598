// mirl3 from the command line.
#include <QImage>
#include <QProcess>

#include "support/gui_test.h"

namespace mirl::testing {
namespace {

using ProgramTest = GuiTest;

TEST_F(ProgramTest, ScreenshotRendersTheWindowWithoutWaitingForAnyone) {
  // A fresh user: a normal start would open the environment settings dialog.
  const QString picture = temp_.path() + QStringLiteral("/window.png");
  QProcess program;
  program.setProcessEnvironment(ProgramEnvironment());
  program.start(ProgramPath(), {QStringLiteral("--config-dir"), config_dir_,
                                QStringLiteral("--screenshot"), picture});
  ASSERT_TRUE(program.waitForFinished(60000)) << "mirl3 --screenshot did not end";
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(640, 480));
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
