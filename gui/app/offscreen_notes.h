// The offscreen platform (screenshots, tests) reports every window request it cannot carry
// out ("This plugin does not support raise()"); those notes say nothing about the program.
#pragma once

namespace mirl {

// Drops those notes; every other message goes on to the handler that was installed.
void SilenceOffscreenNotes();

}  // namespace mirl
