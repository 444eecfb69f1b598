#include "apps/mirlutil/command.h"

namespace mirlutil {

std::span<const Command> StoreCommands() { return {}; }

}  // namespace mirlutil
