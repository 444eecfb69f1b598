// The reading windows' own texts.
#pragma once

namespace mirl {

// A folder file past what the index can address; %1 name, %2 its size, %3 the limit (bytes).
inline constexpr char kStrFolderTooLarge[] =
    "ﾌｫﾙﾀﾞ(%1)のﾌｧｲﾙは %2 ﾊﾞｲﾄあり、ﾌｫﾙﾀﾞの上限 %3 ﾊﾞｲﾄを超えているため開けません。\n"
    "ﾌｫﾙﾀﾞのﾌｧｲﾙをﾒｰﾙの区切りで上限より小さいﾌｧｲﾙに分けてください。";

}  // namespace mirl
