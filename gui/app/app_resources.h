// Command ids, window messages, titles and texts of the application shell.
#pragma once

namespace mirl {

// --- Titles ---
inline constexpr char kMainTitle[] = "Mirl3";
inline constexpr char kEditorTitle[] = "Mirl3ｴﾃﾞｨﾀ";
inline constexpr char kPostTitle[] = "Mirl3ﾎﾟｽﾄ";
inline constexpr char kMainWindowClass[] = "MirlMainWClass";

// The body pop-up's "文字ｺｰﾄﾞ" submenu (handlers in gui/message): the mail's own charset,
// then one choice per charset.
inline constexpr int kCmdBodyCharsetFirst = 33000;
inline constexpr int kCmdBodyCharsetLast = 33012;

// --- Commands of the main window owned by the shell (the subsystems hold their own) ---
inline constexpr int kCmdConnect = 103;
inline constexpr int kCmdExit = 105;
inline constexpr int kCmdHelp = 32787;
inline constexpr int kCmdHelpIndex = 57669;
inline constexpr int kCmdAbout = 57664;
// Posted at start-up when the host or the home directory is not set; its handler lives
// with the settings dialogs.
inline constexpr int kCmdEnvironmentSettings = 102;

// Reading, sorting, display (the main window's own commands).
inline constexpr int kCmdCopy = 113;
inline constexpr int kCmdQuotedCopy = 32878;
inline constexpr int kCmdSortNewestFirst = 32793;       // type 4
inline constexpr int kCmdSortOldestFirst = 32789;       // type 1
inline constexpr int kCmdSortSenderAscending = 32790;   // type 2
inline constexpr int kCmdSortSenderDescending = 32794;  // type 5
inline constexpr int kCmdSortSubject = 32791;           // type 3
inline constexpr int kCmdSortLoadOrder = 32792;         // type 0
inline constexpr int kCmdHeaderFilter = 32795;
inline constexpr int kCmdSplitStyle = 32802;
inline constexpr int kCmdSmallListFont = 122;
inline constexpr int kCmdLargeListFont = 123;
inline constexpr int kCmdBodyFont = 32863;
inline constexpr int kCmdSmallToolBar = 32854;
inline constexpr int kCmdLargeToolBar = 32855;
inline constexpr int kCmdFolderSearch = 32796;
inline constexpr int kCmdBrowser = 32801;
inline constexpr int kCmdNextMail = 300;
inline constexpr int kCmdPreviousMail = 301;
inline constexpr int kCmdReadForward = 32783;
inline constexpr int kCmdReadBackward = 32784;
inline constexpr int kCmdOpenLink = 32799;
inline constexpr int kCmdMailToSelection = 32876;
// Commands of other windows that the toolbars and menus place (their handlers live there).
inline constexpr int kCmdDisconnect = 32778;
inline constexpr int kCmdReceive = 120;
inline constexpr int kCmdDeleteReadOnHost = 32786;

// The mail list's "送る(&N)" entries: a new folder, the inbox (folder list row 0), the
// keep tray (row 2), and the user folders, row r with id 32801 + r, at most 48 of them.
inline constexpr int kCmdSendToNewFolder = 32856;
inline constexpr int kCmdSendToFirst = 32803;
inline constexpr int kCmdSendToKeep = 32804;
inline constexpr int kCmdSendToUserFirst = 32805;
inline constexpr int kCmdSendToLast = 32852;
inline constexpr int kMaxSendToUserFolders = kCmdSendToLast - kCmdSendToUserFirst + 1;

// Pop-up menus of the panes.
inline constexpr int kMailPopupMenu = 3;
inline constexpr int kBodyPopupMenu = 4;
inline constexpr int kFolderPopupMenu = 5;

// A posted command travels as this message with the command id in wparam.
inline constexpr int kCommandMessage = 0x0111;

// --- Messages of the main window ---
inline constexpr int UM_REFRESH_FOLDERS = 0x501;
inline constexpr int UM_OPEN_FOLDER = 0x502;  // wparam folder index, lparam mail index (-1 last)
inline constexpr int UM_SHOW_MAIL = 0x503;
inline constexpr int UM_UPDATE_TITLE = 0x507;
inline constexpr int UM_SEARCH_FOLDERS = 0x508;       // method 0: folders holding the text
inline constexpr int UM_SEARCH_SHOWN_FOLDER = 0x509;  // method 1: the next mail of the folder
inline constexpr int UM_SEARCH_SHOWN_MAIL = 0x50a;    // method 2: inside the shown mail

// Control ids of the panes and the second toolbar.
inline constexpr int kFolderListControl = 1001;
inline constexpr int kMailListControl = 1002;
inline constexpr int kBodyControl = 1003;
inline constexpr int kFolderBoxControl = 1093;

// --- Dialogs ---
inline constexpr int kVersionDialogId = 100;
inline constexpr char kVersionDialogTitle[] = "Mirl3のﾊﾞｰｼﾞｮﾝ情報";
inline constexpr int kFolderSearchDialogId = 1540;
inline constexpr char kFolderSearchDialogTitle[] = "ﾌｫﾙﾀﾞの検索";
inline constexpr int kBrowserDialogId = 1544;
inline constexpr char kBrowserDialogTitle[] = "ﾌﾞﾗｳｻﾞの登録";
inline constexpr int kSplitStyleDialogId = 1545;
inline constexpr char kSplitStyleDialogTitle[] = "ｳｲﾝﾄﾞｳ分割ｽﾀｲﾙ設定";
inline constexpr int kBodyFontDialogId = 1551;
inline constexpr char kBodyFontDialogTitle[] = "ﾌｫﾝﾄの指定";
inline constexpr int kColorDialogId = 1553;
inline constexpr char kColorDialogTitle[] = "色の設定";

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
inline constexpr char kStrNotFound[] = "該当ﾃﾞｰﾀがありません。";                       // 186
inline constexpr char kStrSplitStyleNextStart[] =
    "変更した分割ｽﾀｲﾙの設定は\n次回起動時より有効になります。";                   // 218
inline constexpr char kStrBrowserStartFailed[] = "ﾌﾞﾗｳｻﾞの起動に失敗しました。";  // 248
inline constexpr char kStrNoBrowser[] = "ﾌﾞﾗｳｻﾞが設定されていません。";           // 321
inline constexpr char kStrProgramFilter[] = "ﾌﾟﾛｸﾞﾗﾑ|*.EXE;*.COM||";              // 157
inline constexpr char kStrProgramBrowseTitle[] = "ﾌﾟﾛｸﾞﾗﾑﾌｧｲﾙの参照";             // 158

// The mail count in the title: "%s - %s[%d]通".
inline constexpr char kTitleCountSuffix[] = "通";

// The registered browser: sub-key and value.
inline constexpr char kBrowserSubKey[] = "Browser";
inline constexpr char kBrowserPathValue[] = "Path";

// The program's own text for a help page that cannot be shown.
inline constexpr char kStrHelpUnavailable[] = "ﾍﾙﾌﾟを表示できません。";

// --- Status bar ---
inline constexpr char kStatusConnected[] = "Connected";
inline constexpr char kStatusNoConnect[] = "No Connect";
inline constexpr char kStatusCaps[] = "CAPS";
inline constexpr char kStatusNum[] = "NUM";
inline constexpr char kStatusScroll[] = "SCRL";

// --- List fonts ---
inline constexpr char kListFontFace[] = "ＭＳ ゴシック";
inline constexpr int kSmallListFontPixels = 12;
inline constexpr int kLargeListFontPixels = 14;

}  // namespace mirl
