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

// The program's own texts for folder changes that failed on the disk; %1 is the folder.
inline constexpr char kStrRenameFolderFailed[] = "ﾌｫﾙﾀﾞ(%1)の名前を変更できませんでした。";
inline constexpr char kStrDeleteFolderFailed[] = "ﾌｫﾙﾀﾞ(%1)を削除できませんでした。";
// Files of the folder directory whose names no folder name can hold; %1 lists them.
inline constexpr char kStrUnlistedFolderFiles[] =
    "次のﾌｧｲﾙは名前にﾌｫﾙﾀﾞ名で表せない文字を含むため、ﾌｫﾙﾀﾞとして扱えません。\n"
    "ﾌｧｲﾙ名を変更してください。\n%1";
inline constexpr char kUnlistedProperty[] = "unlisted_folder_files";
inline constexpr char kStrClearFolderFailed[] = "ﾌｫﾙﾀﾞ(%1)内のﾒｰﾙをｸﾘｱできませんでした。";

}  // namespace mirl
