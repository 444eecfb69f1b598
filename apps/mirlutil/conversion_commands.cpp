#include "apps/mirlutil/command.h"

namespace mirlutil {

std::span<const Command> ConversionCommands() { return {}; }

}  // namespace mirlutil
