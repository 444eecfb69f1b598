// Commands, dialogs and texts of the main window's mail-writing commands: new mail, reply,
// forward, quoted copy, re-edit, and the template, signature and external editor settings.
#pragma once

namespace mirl {

// --- Commands of the main window ---
inline constexpr int kCmdNewMail = 114;
inline constexpr int kCmdReply = 115;
inline constexpr int kCmdReplyAll = 32882;
inline constexpr int kCmdForward = 116;
inline constexpr int kCmdReEdit = 32879;
inline constexpr int kCmdTemplates = 32800;
inline constexpr int kCmdSignatures = 32877;
inline constexpr int kCmdExternalEditorSettings = 32881;

// --- Dialogs ---
inline constexpr int kTemplateDialogId = 1541;
inline constexpr char kTemplateDialogTitle[] = "ﾒｯｾｰｼﾞ編集";
inline constexpr int kSignatureDialogId = 145;
inline constexpr char kSignatureDialogTitle[] = "ｼｸﾞﾈｰﾁｬ編集";
inline constexpr int kExternalEditorDialogId = 1556;
inline constexpr char kExternalEditorDialogTitle[] = "外部ｴﾃﾞｨﾀの設定";

// --- String table ---
inline constexpr char kStrSignatureNameTooLong[] =
    "ｼｸﾞﾈｰﾁｬ名は %1 文字以内で入力してください。";                                // 9
inline constexpr char kStrNoSignatureName[] = "ｼｸﾞﾈｰﾁｬ名が指定されていません。";  // 10
inline constexpr char kStrSignatureExists[] =
    "同一名のｼｸﾞﾈｰﾁｬが既に存在します。\n更新してよろしいですか。";  // 11
inline constexpr char kStrSignatureChanged[] =
    "ｼｸﾞﾈｰﾁｬの内容が変更されています。\n変更を破棄してよろしいですか。";  // 12
inline constexpr char kStrReEditDeleted[] =
    "送信ﾄﾚｲ内の再編集対象ﾒｰﾙは削除されました。\n再編集終了後、送信ﾄﾚｲに転送してください。";  // 15
inline constexpr char kStrQuoteMarkTooLong[] = "引用符は %1 文字以内で入力してください。";    // 250
inline constexpr char kStrDeleteSignature[] = "ｼｸﾞﾈｰﾁｬ(%s)を削除します。\nよろしいですか。";  // 252

}  // namespace mirl
