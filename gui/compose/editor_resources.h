// Command ids, window messages, dialogs and texts of the send editor.
#pragma once

namespace mirl {

// Window class name and default title of the send editor window.
inline constexpr char kEditorWindowClass[] = "MirlSendWClass";
inline constexpr char kEditorNewMessageTitle[] = "新規ﾒｯｾｰｼﾞ";

// --- Commands of the editor ---
inline constexpr int kEdSend = 32858;
inline constexpr int kEdToOutbox = 32880;
inline constexpr int kEdOpen = 32862;
inline constexpr int kEdInsertAtLine = 32883;
inline constexpr int kEdSaveAs = 32860;
inline constexpr int kEdAttach = 32859;
inline constexpr int kEdExit = 32857;
// The editing commands from undo to select all, along with find and replace, use ids in a higher
// range than the editor's own 32xxx commands.
inline constexpr int kEdUndo = 57643;
inline constexpr int kEdCut = 57635;
inline constexpr int kEdCopy = 57634;
inline constexpr int kEdPaste = 57637;
inline constexpr int kEdDelete = 57632;
inline constexpr int kEdSelectAll = 57642;
inline constexpr int kEdAddressBook = 32861;
inline constexpr int kEdFont = 32863;
inline constexpr int kEdSmallToolBar = 32854;
inline constexpr int kEdLargeToolBar = 32855;
inline constexpr int kEdFind = 57636;
inline constexpr int kEdSearchUp = 32865;
inline constexpr int kEdSearchDown = 32866;
inline constexpr int kEdReplace = 57641;
inline constexpr int kEdReplaceOne = 32867;
inline constexpr int kEdReplaceAll = 32868;
inline constexpr int kEdTextTop = 32869;
inline constexpr int kEdTextBottom = 32870;
inline constexpr int kEdDuplicateLine = 32871;
inline constexpr int kEdDeleteLine = 32872;
inline constexpr int kEdDeleteLeft = 32873;
inline constexpr int kEdDeleteRight = 32874;
inline constexpr int kEdSelectionToSearch = 32875;
// The destination commands and the add-destination command use ids below 128, unlike the other
// editor commands.
inline constexpr int kEdShowDestinations = 126;
inline constexpr int kEdClearDestinations = 127;
inline constexpr int kEdAddDestination = 101;
inline constexpr int kEdKeyCustomize = 32785;
inline constexpr int kEdHelp = 32787;
inline constexpr int kEdVersion = 32864;

// --- Messages the editor accepts ---
inline constexpr int UM_ADD_TO = 0x510;
// The four UM_ADD_* values run consecutively from UM_ADD_TO, one for each address field: to, cc,
// bcc and reply-to.
inline constexpr int UM_ADD_CC = 0x511;
inline constexpr int UM_ADD_BCC = 0x512;
inline constexpr int UM_ADD_REPLY_TO = 0x513;
inline constexpr int UM_EXTERNAL_EDIT = 0x521;
inline constexpr int UM_EXTERNAL_DONE = 0x522;

// --- Header bar controls (object names "control_<id>") ---
inline constexpr int kHeaderBarNormal = 1546;
// The header bar has two layouts, the normal one and the one for sending to the destination list.
inline constexpr int kHeaderBarDestinationList = 1552;
// Each field control's widget is named control_ followed by its number, as the section heading
// states; for example, the To field is control_1051.
inline constexpr int kToControl = 1051;
inline constexpr int kCcControl = 1050;
inline constexpr int kSubjectControl = 1032;
inline constexpr int kBccControl = 1091;
inline constexpr int kReplyToControl = 1092;
inline constexpr int kSendEachControl = 1020;
inline constexpr int kSendTogetherControl = 1021;
inline constexpr int kSignatureCheckControl = 1031;
inline constexpr int kSignatureBoxControl = 1028;
inline constexpr int kKeepCopyControl = 1029;
inline constexpr int kMailCodeControl = 1078;
inline constexpr int kAttachmentControl = 1034;
inline constexpr int kEditorTextControl = 1003;

// Character limits for the address fields and the subject; the ...TooLong texts below carry a %1
// placeholder for a limit such as these.
inline constexpr int kAddressLimit = 512;
inline constexpr int kSubjectLimit = 128;
inline constexpr char kDestinationListTo[] = "宛先ﾘｽﾄ登録者";

// --- Dialogs ---
inline constexpr int kEditorVersionDialogId = 1547;
inline constexpr char kEditorVersionTitle[] = "Mirl3ｴﾃﾞｨﾀのﾊﾞｰｼﾞｮﾝ情報";
// EditorFindDialog puts these ids into its object name (dialog_1548, dialog_1549) and uses these
// titles for its window.
inline constexpr int kFindDialogId = 1548;
inline constexpr char kFindDialogTitle[] = "検索";
inline constexpr int kReplaceDialogId = 1549;
inline constexpr char kReplaceDialogTitle[] = "置換";
// Ids of the attachment list dialog and of its list, browse and delete controls.
inline constexpr int kAttachmentDialogId = 1550;
inline constexpr char kAttachmentDialogTitle[] = "添付ﾌｧｲﾙ";
inline constexpr int kAttachmentListControl = 1081;
inline constexpr int kBrowseControl = 1075;
inline constexpr int kDeleteControl = 1005;

// --- String table ---
inline constexpr char kStrTextCut[] = "ﾒｯｾｰｼﾞの全てを読み込むことができませんでした。";  // 6
inline constexpr char kStrUnsentText[] =
    "未送信の電文が存在しています。\n終了してよろしいですか。";                           // 7
inline constexpr char kStrToOutboxAsk[] = "ﾒｰﾙを送信ﾄﾚｲに転送します。";                   // 13
inline constexpr char kStrToTooLong[] = "宛先は %1 文字以内で入力してください。";         // 145
inline constexpr char kStrCcTooLong[] = "写しは %1 文字以内で入力してください。";         // 146
inline constexpr char kStrSubjectTooLong[] = "題名は %1 文字以内で入力してください。";    // 147
inline constexpr char kStrBccTooLong[] = "Bccは %1 文字以内で入力してください。";         // 148
inline constexpr char kStrReplyToTooLong[] = "返信先は %1 文字以内で入力してください。";  // 149
inline constexpr char kStrOpenTitle[] = "既存ﾌｧｲﾙの読込";                                 // 161
// Filter strings separate a description from its pattern with | and end with ||.
inline constexpr char kStrAllFilesFilter[] = "すべてのﾌｧｲﾙ(*.*)|*.*||";                   // 162
inline constexpr char kStrTextFilesFilter[] = "ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt||";                  // 164
inline constexpr char kStrAttachTitle[] = "添付ﾌｧｲﾙの選択";                               // 168
inline constexpr char kStrTempFileFailed[] = "ﾃﾝﾎﾟﾗﾘﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。";         // 190
inline constexpr char kStrClearExisting[] =
    "既に送信電文が存在しています。\nｸﾘｱしてもよろしいですか。";                   // 199
inline constexpr char kStrFileOpenFailed[] = "ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。";        // 201
inline constexpr char kStrSaveFailed[] = "ﾒｰﾙの保存に失敗しました。";              // 209
inline constexpr char kStrEditorEndAsk[] = "ｴﾃﾞｨﾀ終了後、OKを選択してください。";  // 212
inline constexpr char kStrWindowCreateFailed[] = "ｳｲﾝﾄﾞｳの作成ができません。";     // 230
inline constexpr char kStrToMissing[] = "宛先が指定されていません。";              // 232
inline constexpr char kStrTxtExtension[] = "txt";                                  // 304
// Its %1 takes the error code reported when the external editor fails to start.
inline constexpr char kStrExternalEditorFailed[] = "外部ｴﾃﾞｨﾀの起動に失敗しました。\nｴﾗｰｺｰﾄﾞ(%1)";
inline constexpr char kExternalEditorCaption[] = "Mirl3外部ｴﾃﾞｨﾀ";
// The program's own text when no external editor is set.
inline constexpr char kStrNoExternalEditor[] = "外部ｴﾃﾞｨﾀが設定されていません。";
// The program's own text for characters that CP932 cannot carry.
inline constexpr char kStrOutsideCp932[] =
    "次の文字はShift_JISで送ることができません。\n修正してから再度実行して下さい。\n\n%1";

// This is the save-time counterpart of the CP932 warning: characters CP932 cannot carry are
// written as 〓, and %1 lists them.
inline constexpr char kStrOutsideCp932Save[] =
    "次の文字はShift_JISのﾌｧｲﾙに保存できないため〓になります。\n保存してもよろしいですか。\n\n%1";

// Loading text into the editor.
inline constexpr int kEditorTextCapacity = 60512;
// Byte length of one line when text is loaded into the editor, used alongside the total capacity
// above.
inline constexpr int kEditorLineBytes = 256;

}  // namespace mirl
