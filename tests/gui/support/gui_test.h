// The fixture of the GUI tests: an offscreen QApplication, a home, cache, runtime and
// settings directory of the test's own, the scripted prompt, and the application object.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/main_frame.h"
#include "support/scripted_prompt.h"

namespace mirl::testing {

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Changes the stored settings, as an earlier run (or the import tool) left them.
  void StoreSettings(const std::function<void(Settings&)>& change);
  // The settings as the hive holds them now.
  std::unique_ptr<Settings> StoredSettings();

  // Neither claims the instance nor posts the start-up command.
  static StartOptions Quiet();
  // Starts the application; the test fails when start-up does.
  Application& StartApp(const StartOptions& options = Quiet());
  MainFrame& frame() { return *app->main_frame(); }
  // Runs the events posted so far (posted commands, window messages).
  static void ProcessPostedEvents();

  // The environment and the path of mirl3 for tests that start the program itself.
  QProcessEnvironment ProgramEnvironment() const;
  static QString ProgramPath();

  QTemporaryDir temp_;
  QString config_dir_;
  ScriptedPrompt prompt_;
  std::unique_ptr<Application> app;
};

}  // namespace mirl::testing
