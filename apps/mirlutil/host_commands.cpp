#include "apps/mirlutil/command.h"

namespace mirlutil {

std::span<const Command> HostCommands() { return {}; }

}  // namespace mirlutil
