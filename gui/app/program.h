// What mirl3's main() runs: the command line, the application's start, the event loop and
// the exit.
#pragma once

#include "gui/app/subsystem_registrar.h"

class QApplication;

namespace mirl {

// Before QApplication exists: --screenshot, --help and --version work without a display
// (they use the offscreen platform then).
void PrepareEnvironment(int argc, char** argv);

// Options:
//   --config-dir DIR     settings in DIR instead of the user's configuration directory
//   --screenshot FILE    start, render the main window into FILE (PNG) and exit
//   --help, --version
int RunProgram(QApplication& qt_app, SubsystemRegistrar registrar);

}  // namespace mirl
