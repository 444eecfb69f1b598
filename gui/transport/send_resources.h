// Commands, dialogs and texts of sending from the main window.
#pragma once

namespace mirl {

inline constexpr int kOutboxFolderRow = 3;

inline constexpr char kStatusSending[] = "ﾒｰﾙ送信中...";

// String table, by number.
inline constexpr char kStrNoMailWaiting[] = "未送信のﾒｰﾙは存在しません。";  // 216

}  // namespace mirl
