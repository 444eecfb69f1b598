// Uniquely named scratch files in the system's temporary directory.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kTempPrefix = "mirl";      // body text, folder tails
inline constexpr std::string_view kIndexTempPrefix = "idx";  // index tails

// $TMPDIR when set, else /tmp when it is a directory, else "." (native path).
std::string TempDirectory();

// Creates a new, empty file named `prefix` + a unique part in `native_dir` (the temporary
// directory when empty), exclusively, mode 0600, and returns its CP932 path, or an empty
// string when no file could be created.
std::string CreateTempFile(std::string_view prefix, const std::string& native_dir = {});

}  // namespace platform
