// The program's help page, shipped inside the program and put on disk where a browser can
// open it.
#pragma once

#include <QString>

namespace mirl {

// Writes the page into the user's cache directory (when it is not there already) and
// returns its path; empty when it could not be written.
QString WriteHelpPage();

}  // namespace mirl
