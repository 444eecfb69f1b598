// Command ids of the folder commands in the main window.
#pragma once

namespace mirl {

inline constexpr int kCmdNewFolder = 32775;
inline constexpr int kCmdRenameFolder = 32776;
inline constexpr int kCmdDeleteFolder = 109;
inline constexpr int kCmdClearFolder = 32779;
inline constexpr int kCmdClearTrash = 108;
inline constexpr int kCmdDeleteMails = 118;
inline constexpr int kCmdMoveToFolder = 133;

// The mail list's "送る(&N)" entries: a new folder, the inbox (folder list row 0), the
// keep tray (row 2), and the user folders, row r with id 32801 + r, at most 48 of them.
inline constexpr int kCmdSendToNewFolder = 32856;
inline constexpr int kCmdSendToFirst = 32803;
inline constexpr int kCmdSendToKeep = 32804;
inline constexpr int kCmdSendToUserFirst = 32805;
inline constexpr int kCmdSendToLast = 32852;
inline constexpr int kMaxSendToUserFolders = kCmdSendToLast - kCmdSendToUserFirst + 1;

}  // namespace mirl
