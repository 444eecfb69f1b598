// The shell knows no GUI subsystem: the program hands it the one function that registers the
// subsystems' commands and window messages into the main window.
#pragma once

namespace mirl {

class Application;
class MainFrame;

using SubsystemRegistrar = void (*)(Application& app, MainFrame& frame);

}  // namespace mirl
