/*
 * Converts paths between the program's CP932 text and the file system's UTF-8 names through
 * ruvivaz.
 */
#include "lib/platform/file_name.h"

#include "lib/ruvivaz/ruvivaz.h"

namespace platform {

std::string NativePath(std::string_view cp932_path) { return ruvivaz::Cp932ToUtf8(cp932_path); }

std::string ProgramName(std::string_view native_name) { return ruvivaz::Utf8ToCp932(native_name); }

}  // namespace platform
