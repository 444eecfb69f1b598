// The prompt of each main window command: the status text up to the first line break, the
// toolbar tip after it, and the key the command answers to until the key tables assign it.
#pragma once

#include "gui/app/command_table.h"
#include "gui/app/main_state.h"

namespace mirl {

// The property of a command's action that holds its whole prompt.
inline constexpr char kPromptProperty[] = "mirl_prompt";

// Gives every registered command its status text and tip (and its default key).
void ApplyCommandPrompts(CommandTable<MainState>& commands);

}  // namespace mirl
