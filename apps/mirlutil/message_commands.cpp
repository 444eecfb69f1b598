#include "apps/mirlutil/command.h"

namespace mirlutil {

std::span<const Command> MessageCommands() { return {}; }

}  // namespace mirlutil
