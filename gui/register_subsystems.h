// The one place that knows every GUI subsystem: it registers their commands and window
// messages into the shell's main window.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterSubsystems(Application& app, MainFrame& frame);

}  // namespace mirl
