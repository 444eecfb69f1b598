// The program names files in CP932; the disk names them in UTF-8. Every path that leaves
// the program for the file system goes through here.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// CP932 path -> native (UTF-8) path.
std::string NativePath(std::string_view cp932_path);
// Native (UTF-8) name -> CP932 name, as the program shows and stores it.
std::string ProgramName(std::string_view native_name);

}  // namespace platform
