/*
 * Gives every GUI test a world of its own. SetUp makes a temporary tree (home, cache, config,
 * runtime, tmp), points HOME, the XDG variables and TMPDIR into it, sets the config directory, and
 * makes sure one offscreen QApplication exists. StartApp builds the Application on the scripted
 * prompt. TearDown exits and drops it, flushes the events still queued and unsets the config
 * directory. ProgramEnvironment hands the same paths to a child mirl3 process.
 */
#include "support/gui_test.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "gui/app/offscreen_notes.h"
#include "gui/register_subsystems.h"
#include "lib/platform/config_dir.h"

namespace mirl::testing {
namespace {

// The QApplication is made once per process; later calls return at once. The offscreen platform
// variable must be set before it is constructed.
void EnsureQApplication() {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  SilenceOffscreenNotes();
  // Static, because QApplication keeps argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "mirl3_gui_test";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends: widgets of every test run on it.
  auto* qt_app = new QApplication(argc, argv);
  // Tests close windows all the time, and that must not end the event loop for the tests that
  // follow.
  QApplication::setQuitOnLastWindowClosed(false);
  (void)qt_app;
}

}  // namespace

void GuiTest::SetUp() {
  ASSERT_TRUE(temp_.isValid());
  const QString root = temp_.path();
  for (const char* dir : {"home", "cache", "config", "runtime", "tmp"}) {
    ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(dir)));
  }
  // Owner-only access, as the XDG rules ask of a runtime directory.
  QFile::setPermissions(root + QStringLiteral("/runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
  qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
  // XDG_CONFIG_HOME points inside the test home; the "config" directory is handed to the program
  // only through SetConfigDir.
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
  // Unset so that only SetConfigDir decides the config directory.
  qunsetenv("MIRL3_CONFIG_DIR");
  config_dir_ = root + QStringLiteral("/config");
  platform::SetConfigDir(config_dir_.toStdString());
  EnsureQApplication();
}

void GuiTest::TearDown() {
  // Exit runs before the application is destroyed. The events flushed afterwards do not carry over
  // into the next test.
  if (app) {
    app->Exit();
    app.reset();
  }
  ProcessPostedEvents();
  platform::SetConfigDir({});
}

// Loads what is stored, applies the change, and fails the test when the save fails.
void GuiTest::StoreSettings(const std::function<void(Settings&)>& change) {
  Settings settings;
  settings.Load();
  change(settings);
  ASSERT_TRUE(settings.Save());
}

std::unique_ptr<Settings> GuiTest::StoredSettings() {
  auto settings = std::make_unique<Settings>();
  settings->Load();
  return settings;
}

StartOptions GuiTest::Quiet() {
  StartOptions options;
  options.single_instance = false;
  options.post_startup_command = false;
  return options;
}

// Any earlier application is replaced. EXPECT, not ASSERT, so the test goes on and reports what
// follows a failed start.
Application& GuiTest::StartApp(const StartOptions& options) {
  app = std::make_unique<Application>(prompt_, &RegisterSubsystems);
  EXPECT_TRUE(app->Start(options));
  return *app;
}

void GuiTest::ProcessPostedEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Copies the five path variables as SetUp set them and forces the offscreen platform, so the child
// process uses the test's directories.
QProcessEnvironment GuiTest::ProgramEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
  }
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("MIRL3_CONFIG_DIR"));
  return environment;
}

QString GuiTest::ProgramPath() { return QStringLiteral(MIRL_BINARY_DIR "/apps/mirl3"); }

}  // namespace mirl::testing
