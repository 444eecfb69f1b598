// Command, dialog, limits and texts of the settings windows.
#pragma once

#include <cstddef>

#include "gui/app/app_resources.h"

namespace mirl {

inline constexpr int kEnvironmentDialogId = 111;
inline constexpr char kEnvironmentDialogTitle[] = "環境設定";

// Longest values the environment settings accept, in CP932 bytes.
inline constexpr std::size_t kMaxServerBytes = 64;
inline constexpr std::size_t kMaxUserNameBytes = 64;
inline constexpr std::size_t kMaxHomeDirBytes = 260;
inline constexpr std::size_t kMaxDataBaseBytes = 260;
inline constexpr std::size_t kMaxMailAdrBytes = 64;
inline constexpr std::size_t kMaxRealUserNameBytes = 64;
inline constexpr std::size_t kMaxCaFileBytes = 260;
// Minutes between new-mail checks.
inline constexpr int kMinMailCheckMinutes = 3;
inline constexpr int kMaxMailCheckMinutes = 60;

// String table, by number.
// 3
inline constexpr char kStrNoHomeDir[] = "ﾎｰﾑﾃﾞｨﾚｸﾄﾘが設定されていません。";
// 139
inline constexpr char kStrMailAdrTooLong[] = "ﾒｰﾙｱﾄﾞﾚｽは %1 文字以内で入力してください。";
// 143
inline constexpr char kStrUserNameTooLong[] = "ﾛｸﾞｲﾝ名は %1 文字以内で入力してください。";
// 150
inline constexpr char kStrServerTooLong[] = "ｻｰﾊﾞｰ名は %1 文字以内で入力してください。";
// 151
inline constexpr char kStrDataBaseTooLong[] = "ﾃﾞｰﾀﾍﾞｰｽ名は %1 文字以内で入力してください。";
// 152
inline constexpr char kStrRealNameTooLong[] = "本名は %1 文字以内で入力してください。";
// 153
inline constexpr char kStrHomeDirTooLong[] = "ﾎｰﾑﾃﾞｨﾚｸﾄﾘは %1 文字以内で入力してください。";
// 154
inline constexpr char kStrIntervalNotNumber[] = "ﾒｰﾙ到着通知間隔には整数を入力してください。";
// 155
inline constexpr char kStrIntervalRange[] =
    "ﾒｰﾙ到着通知間隔には %1 から %2 迄の\n"
    "整数を入力してください。";
// 204
inline constexpr char kStrHostChangeDeferred[] =
    "変更したｻｰﾊﾞｰ、ﾛｸﾞｲﾝ名、ﾒｰﾙｱﾄﾞﾚｽ、ﾎｰﾑﾃﾞｨﾚｸﾄﾘは\n"
    "接続解除時または次回起動時より有効になります。";
// 205
inline constexpr char kStrDataBaseChangeDeferred[] =
    "変更したﾃﾞｰﾀﾍﾞｰｽの設定は\n"
    "次回起動時より有効になります。";

// The connection details dialog (the program's own).
inline constexpr char kConnectionProfileTitle[] = "接続の詳細";
inline constexpr char kConnectionProfileButton[] = "接続の詳細...";
inline constexpr char kConnectionProfileNote[] =
    "暗号化なしを選ぶと、ﾊﾟｽﾜｰﾄﾞとﾒｰﾙが平文でﾈｯﾄﾜｰｸを流れます。\n"
    "変更は次回の接続から有効になります。";
inline constexpr char kStrSmtpServerTooLong[] = "SMTPｻｰﾊﾞｰ名は %1 文字以内で入力してください。";
inline constexpr char kStrCaFileTooLong[] = "CA証明書ﾌｧｲﾙ名は %1 文字以内で入力してください。";

// A field holding characters the settings cannot store; %1 the field, %2 the characters.
inline constexpr char kStrCharactersNotStorable[] =
    "%1に保存できない文字 (%2) が含まれています。\n別の文字に置き換えてください。";

}  // namespace mirl
