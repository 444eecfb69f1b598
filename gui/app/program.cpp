#include "gui/app/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/main_frame.h"
#include "gui/app/offscreen_notes.h"
#include "gui/app/widget_prompt.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/vector_state.h"

namespace mirl {
namespace {

constexpr char kScreenshotOption[] = "--screenshot";

// Renders the main window once the event loop has laid it out and painted it, then quits.
// The start-up command is not posted in this run, so no dialog waits for an answer.
void ScheduleScreenshot(Application& app, const QString& path, int& exit_code) {
  QTimer::singleShot(0, &app, [&app, path, &exit_code] {
    QCoreApplication::processEvents();
    const QPixmap picture = app.main_frame()->grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
      std::fprintf(stderr, "mirl3: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
      exit_code = 1;
    }
    QCoreApplication::quit();
  });
}

}  // namespace

void PrepareEnvironment(int argc, char** argv) {
  // These options need no window; without a display they still work.
  bool windowless = false;
  for (int i = 1; i < argc; ++i) {
    for (const char* option :
         {kScreenshotOption, "--help", "-h", "--help-all", "--version", "-v"}) {
      const std::size_t length = std::strlen(option);
      if (std::strncmp(argv[i], option, length) == 0 &&
          (argv[i][length] == '\0' || argv[i][length] == '=')) {
        windowless = true;
      }
    }
  }
  const bool has_display =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (windowless && !has_display && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
}

int RunProgram(QApplication& qt_app, SubsystemRegistrar registrar) {
  // Creating the application leaves the upper vector state in use; clear it once so that
  // the work that follows does not pay for it.
  platform::ClearUpperVectorState();
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) SilenceOffscreenNotes();
  QApplication::setApplicationName(QStringLiteral("mirl3"));
  QApplication::setApplicationVersion(QStringLiteral("2.21"));
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Mirl3, an e-mail client for Japanese-language offices."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption config_dir_option(
      QStringLiteral("config-dir"),
      QStringLiteral("Keep the settings in <dir> instead of ~/.config/Mirl3."),
      QStringLiteral("dir"));
  const QCommandLineOption screenshot_option(
      QStringLiteral("screenshot"),
      QStringLiteral("Start, write a picture of the main window to <file> (PNG) and exit. "
                     "Neither connects nor opens the settings dialog."),
      QStringLiteral("file"));
  parser.addOption(config_dir_option);
  parser.addOption(screenshot_option);
  parser.process(qt_app);  // --help, --version and mistakes end the process here
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "mirl3: unexpected argument '%s'\n",
                 qPrintable(parser.positionalArguments().first()));
    return 2;
  }

  if (parser.isSet(config_dir_option)) {
    const QString dir = QDir(parser.value(config_dir_option)).absolutePath();
    platform::SetConfigDir(dir.toStdString());
  }
  const bool screenshot = parser.isSet(screenshot_option);

  WidgetPrompt prompt;
  Application app(prompt, registrar);
  QObject::connect(&app, &Application::mainWindowClosed, &qt_app, &QCoreApplication::quit);

  StartOptions options;
  if (screenshot) {
    // A picture is no second session: it neither claims the instance nor runs commands.
    options.single_instance = false;
    options.post_startup_command = false;
    options.save_settings = false;
  }
  if (!app.Start(options)) return app.Exit();

  int exit_code = 0;
  if (screenshot) ScheduleScreenshot(app, parser.value(screenshot_option), exit_code);
  const int loop_code = qt_app.exec();
  const int cleanup_code = app.Exit();
  if (exit_code != 0) return exit_code;
  return loop_code != 0 ? loop_code : cleanup_code;
}

}  // namespace mirl
