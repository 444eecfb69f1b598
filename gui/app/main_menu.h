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

// Ids of the mail list's "送る(&N)" entries.
inline constexpr int kCmdSendToNewFolder = 32856;
inline constexpr int kCmdSendToFirst = 32803;      // the inbox (folder list row 0)
inline constexpr int kCmdSendToKeep = 32804;       // the keep tray (row 2)
inline constexpr int kCmdSendToUserFirst = 32805;  // user folders: row r gets 32801 + r
inline constexpr int kCmdSendToLast = 32852;
inline constexpr int kMaxSendToUserFolders = kCmdSendToLast - kCmdSendToUserFirst + 1;  // 48

}  // namespace mirl
