// Commands, dialogs and texts of sending from the main window.
#pragma once

namespace mirl {

inline constexpr int kOutboxFolderRow = 3;

inline constexpr char kStatusSending[] = "ﾒｰﾙ送信中...";

// Send file: the binary-mail dialog 116 and its fields.
inline constexpr int kBinaryMailDialogId = 116;
inline constexpr char kBinaryMailDialogTitle[] = "ﾊﾞｲﾅﾘﾒｰﾙ送信";
inline constexpr int kBinaryToControl = 1051;
inline constexpr int kBinaryCcControl = 1050;
inline constexpr int kBinarySubjectControl = 1032;
inline constexpr int kBinaryBccControl = 1091;
inline constexpr int kBinaryReplyToControl = 1092;
inline constexpr int kMaxAddressBytes = 512;
inline constexpr int kMaxSubjectBytes = 128;
inline constexpr char kSendFileTitle[] = "ﾌｧｲﾙを送る";                // 163
inline constexpr char kAllFilesFilter[] = "すべてのﾌｧｲﾙ(*.*)|*.*||";  // 162

// String table, by number.
inline constexpr char kStrNoMailWaiting[] = "未送信のﾒｰﾙは存在しません。";                // 216
inline constexpr char kStrToTooLong[] = "宛先は %1 文字以内で入力してください。";         // 145
inline constexpr char kStrCcTooLong[] = "写しは %1 文字以内で入力してください。";         // 146
inline constexpr char kStrSubjectTooLong[] = "題名は %1 文字以内で入力してください。";    // 147
inline constexpr char kStrBccTooLong[] = "Bccは %1 文字以内で入力してください。";         // 148
inline constexpr char kStrReplyToTooLong[] = "返信先は %1 文字以内で入力してください。";  // 149
inline constexpr char kStrClearUnsent[] =
    "未送信の電文が存在しています。\nｸﾘｱしてもよろしいですか。";         // 175
inline constexpr char kStrNoText[] = "送信電文が存在しません。";         // 176
inline constexpr char kStrNoRecipient[] = "宛先が指定されていません。";  // 232
// A file that could not go is not dropped: it waits in the outbox.
inline constexpr char kStrFileKeptInOutbox[] =
    "ﾌｧｲﾙを送信できなかったため、送信ﾄﾚｲに保存しました。";
inline constexpr char kStrFileNotKept[] = "ﾌｧｲﾙを送信できず、送信ﾄﾚｲにも保存できませんでした。";

}  // namespace mirl
