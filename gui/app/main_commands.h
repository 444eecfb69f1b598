// Fills the main window's command table: the shell's own commands, then those of the
// subsystems through the registrar, then the menus and toolbars from all of them.
#pragma once

#include "gui/app/subsystem_registrar.h"

namespace mirl {

void RegisterMainCommands(Application& app, MainFrame& frame, SubsystemRegistrar registrar);

}  // namespace mirl
