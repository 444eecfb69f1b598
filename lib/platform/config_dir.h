// Where the user's settings live: the directory given with SetConfigDir (the program's
// --config-dir), else $MIRL3_CONFIG_DIR, else $XDG_CONFIG_HOME/Mirl3, else ~/.config/Mirl3.
// All paths here are native (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Overrides the environment for the rest of the process; an empty text removes the override.
void SetConfigDir(std::string_view native_dir);
std::string ConfigDir();
// The current user's registry hive file in ConfigDir().
std::string HivePath();

// Creates the directory and any missing parents with `mode`. True when it exists afterwards.
bool MakeDirectories(const std::string& native_dir, unsigned mode = 0700);

}  // namespace platform
