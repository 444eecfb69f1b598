// The Windows face names that settings and texts use ("ＭＳ ゴシック", ...), mapped to the
// Japanese fonts installed here: IPA fonts first, then Noto CJK.
#pragma once

namespace mirl {

// Safe to call more than once.
void InstallFontSubstitutions();

}  // namespace mirl
