// Fills the main window's command table: the shell's own commands and those of every
// subsystem, each registered by its subsystem.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterMainCommands(Application& app, MainFrame& frame);

}  // namespace mirl
