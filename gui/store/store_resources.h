// Command ids of the folder commands in the main window (the "送る(&N)" entries, which the
// shell's pop-up menu places, are in the shell's resources).
#pragma once

#include "gui/app/app_resources.h"

namespace mirl {

inline constexpr int kCmdNewFolder = 32775;
inline constexpr int kCmdRenameFolder = 32776;
inline constexpr int kCmdDeleteFolder = 109;
inline constexpr int kCmdClearFolder = 32779;
inline constexpr int kCmdClearTrash = 108;
inline constexpr int kCmdDeleteMails = 118;
inline constexpr int kCmdMoveToFolder = 133;

}  // namespace mirl
