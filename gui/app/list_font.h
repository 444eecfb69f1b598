// A list font with the pixel height the list panes size their items by (height + 1).
#pragma once

#include <QFont>

namespace mirl {

struct ListFont {
  int pixel_height = 0;
  QFont font;
};

}  // namespace mirl
