// Command ids, window messages, titles and texts of the application shell.
#pragma once

namespace mirl {

// --- Titles ---
inline constexpr char kMainTitle[] = "Mirl3";
inline constexpr char kEditorTitle[] = "Mirl3ｴﾃﾞｨﾀ";
inline constexpr char kPostTitle[] = "Mirl3ﾎﾟｽﾄ";
inline constexpr char kMainWindowClass[] = "MirlMainWClass";

// --- Commands of the main window owned by the shell (the subsystems hold their own) ---
inline constexpr int kCmdConnect = 103;
inline constexpr int kCmdExit = 105;
inline constexpr int kCmdHelp = 32787;
inline constexpr int kCmdHelpIndex = 57669;
inline constexpr int kCmdAbout = 57664;

// A posted command travels as this message with the command id in wparam.
inline constexpr int kCommandMessage = 0x0111;

// --- Messages of the main window ---
inline constexpr int UM_REFRESH_FOLDERS = 0x501;
inline constexpr int UM_OPEN_FOLDER = 0x502;  // wparam folder index, lparam mail index (-1 last)
inline constexpr int UM_SHOW_MAIL = 0x503;
inline constexpr int UM_UPDATE_TITLE = 0x507;

// --- Dialogs ---
inline constexpr int kVersionDialogId = 100;
inline constexpr char kVersionDialogTitle[] = "Mirl3のﾊﾞｰｼﾞｮﾝ情報";

// --- String table ---
inline constexpr char kStrReady[] = "ﾚﾃﾞｨ";                                 // 57345
inline constexpr char kStrProduct[] = "Mirl3 for Windows 32Bit";            // 165
inline constexpr char kStrVersion[] = "Version 2.21";                       // 166
inline constexpr char kStrOutOfMemory[] = "ﾒﾓﾘ不足のため実行できません。";  // 173
inline constexpr char kStrTransferRunning[] =
    "現在処理中です。\nしばらく待ってから再度実行して下さい。";  // 183
inline constexpr char kStrBusyQuit[] =
    "現在処理中です。\n終了した場合ﾃﾞｰﾀが壊れる可能性があります。\nよろしいですか。";  // 211
inline constexpr char kStrSocketStartup[] = "Winsock.dllの初期化に失敗しました。";     // 231

// The program's own text for a help page that cannot be shown.
inline constexpr char kStrHelpUnavailable[] = "ﾍﾙﾌﾟを表示できません。";

// --- Status bar ---
inline constexpr char kStatusConnected[] = "Connected";
inline constexpr char kStatusNoConnect[] = "No Connect";

// --- List fonts ---
inline constexpr char kListFontFace[] = "ＭＳ ゴシック";
inline constexpr int kSmallListFontPixels = 12;
inline constexpr int kLargeListFontPixels = 14;

}  // namespace mirl
