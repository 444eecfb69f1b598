// The one place where the program's CP932 text meets Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mirl {

QString FromCp932(std::string_view cp932);
// Characters that CP932 cannot hold become the geta mark.
std::string ToCp932(const QString& text);

}  // namespace mirl
