// The one place where the program's CP932 text meets Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace mirl {

QString FromCp932(std::string_view cp932);
// Characters that CP932 cannot hold become the geta mark.
std::string ToCp932(const QString& text);

// A character that CP932 cannot hold, and where it stands: line and column (in characters)
// counted from 1.
struct CharOutsideCp932 {
  QString character;
  int line = 0;
  int column = 0;
};
// Every such character of `text`, in text order (lines end at "\n").
std::vector<CharOutsideCp932> FindCharsOutsideCp932(const QString& text);

}  // namespace mirl
