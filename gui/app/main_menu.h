// The menus of the main window: the menu bar and the pop-up menus of the three panes,
// built from the commands that are registered (a command of a part not present is left out).
#pragma once

#include "gui/app/command_table.h"
#include "gui/app/main_state.h"

class QMenu;
class QMenuBar;

namespace mirl {

class MainFrame;

void BuildMainMenu(QMenuBar& bar, CommandTable<MainState>& commands);
// The pop-up menu of a pane (3 mail list, 4 body, 5 folder list) as it opens now, its
// items disabled where the pane has nothing to work on; null for another id.
QMenu* BuildPopupMenu(int menu_id, MainFrame& frame);

}  // namespace mirl
