// Commands, window messages, dialogs and texts of connecting, receiving and the post window.
#pragma once

namespace mirl {

// Commands of the main window (connect, receive, delete read mail on the host and
// disconnect have their ids with the shell's, in app_resources.h).
inline constexpr int kCmdSendAll = 32774;

// Messages of the post window.
inline constexpr int UM_POST_CHECK = 0x530;   // check now
inline constexpr int UM_POST_RESET = 0x531;   // wparam: the new baseline count
inline constexpr int UM_POST_NOTIFY = 0x532;  // wparam: the number of new mails
inline constexpr int UM_POST_IGNORED = 0x533;

inline constexpr char kPostWindowClass[] = "MirlPostWClass";
inline constexpr int kNoNewMailIcon = 121;
inline constexpr int kNewMailIcon = 122;
inline constexpr int kCheckIntervalMs = 60000;

// Dialogs.
inline constexpr int kConnectDialogId = 109;
inline constexpr char kConnectDialogTitle[] = "接続";
inline constexpr int kNoticeDialogId = 1555;
inline constexpr char kNoticeDialogTitle[] = "Mirl3ﾎﾟｽﾄからのお知らせ";
inline constexpr int kMaxLoginBytes = 64;
inline constexpr int kMaxPasswordBytes = 64;

// Status texts while the host library works.
inline constexpr char kStatusConnecting[] = "ﾎｽﾄに接続中...";
inline constexpr char kStatusReceiving[] = "ﾒｰﾙ読込中...";
inline constexpr char kStatusDeletingRead[] = "既読ﾒｰﾙ削除中...";
inline constexpr char kStatusChecking[] = "新着ﾒｰﾙﾁｪｯｸ中...";
// The program's own text for a background check that failed; %1 is the library's message.
inline constexpr char kStatusCheckFailed[] = "新着ﾒｰﾙﾁｪｯｸに失敗しました: %1";

// Post window texts.
inline constexpr char kPostOpenItem[] = "ﾎﾟｽﾄを開ける(&O)...";
inline constexpr char kPostTitleFormat[] = "%1 - [%2]通";  // post title, count

// String table, by number.
inline constexpr char kStrNewMailNotice[] = "%s さん宛に\n新しいﾒｰﾙが %d 通届きました。";    // 16
inline constexpr char kStrNoticeTotal[] = "総数： %d 通";                                    // 17
inline constexpr char kStrLoginTooLong[] = "ﾛｸﾞｲﾝ名は %1 文字以内で入力してください。";      // 143
inline constexpr char kStrPasswordTooLong[] = "ﾊﾟｽﾜｰﾄﾞは %1 文字以内で入力してください。";   // 144
inline constexpr char kStrNoLogin[] = "ﾛｸﾞｲﾝ名が指定されていません。";                       // 177
inline constexpr char kStrNoServer[] = "ｻｰﾊﾞｰが指定されていません。";                        // 178
inline constexpr char kStrNoSocket[] = "使用可能なｿｹｯﾄがありません。";                       // 179
inline constexpr char kStrNoHomeDirectory[] = "ﾎｰﾑﾃﾞｨﾚｸﾄﾘが存在しないため実行できません。";  // 184
inline constexpr char kStrDisconnect[] = "ﾎｽﾄとの接続を解除します。";                        // 219
inline constexpr char kStrDisconnectWhileBusy[] =
    "現在処理中です。\n接続を解除した場合ﾃﾞｰﾀが壊れる可能性があります。\nよろしいですか。";  // 220
inline constexpr char kStrDeleteReadOnHost[] =
    "ﾎｽﾄの既読ﾒｰﾙを削除し、新着ﾒｰﾙがあれば読み込みます。\nよろしいですか。";  // 222
inline constexpr char kStrOutboxWaiting[] =
    "送信ﾄﾚｲに送信待ちﾒｰﾙがあります。\nいますぐ送信しますか。";  // 249

// The program's own texts for a receive that could not store its mail.
inline constexpr char kStrInboxAppendFailed[] =
    "受信したﾒｰﾙを受信ﾄﾚｲに保存できませんでした。\n"
    "ﾒｰﾙは %1 に残っており、次回のﾒｰﾙ読込時に保存されます。";
inline constexpr char kStrDownloadFileFailed[] = "受信ﾒｰﾙの一時ﾌｧｲﾙ(%1)を書き込めませんでした。";

}  // namespace mirl
