// Menus and toolbars filled from lists of command ids, with kSeparator between groups. The
// main window and the send editor build every bar and pop-up menu this way.
#pragma once

#include <QAction>
#include <QWidget>
#include <functional>
#include <vector>

namespace mirl {

inline constexpr int kSeparator = -1;

// Adds to `container` (a QMenu or a QToolBar) the action that `action_of` gives for each id;
// an id it gives none for is left out. A separator stands only between groups that kept an
// action (two in a row make a wider gap); none leads or trails, and none is left behind by a
// group whose actions all went.
void AddCommandGroups(QWidget& container, const std::vector<int>& ids,
                      const std::function<QAction*(int id)>& action_of);

}  // namespace mirl
