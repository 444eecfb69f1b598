/*
 * Fills one menu or toolbar from a list of ids and counts separators as pending, adding them only
 * just before the next action that is shown.
 */
#include "gui/app/command_bars.h"

namespace mirl {

void AddCommandGroups(QWidget& container, const std::vector<int>& ids,
                      const std::function<QAction*(int id)>& action_of) {
  int pending_separators = 0;
  bool group_had_items = false;
  bool group_shown = false;
  bool anything_shown = !container.actions().isEmpty();
  for (const int id : ids) {
    if (id == kSeparator) {
      // For {1, kSeparator, 2, kSeparator, 3} with no action for 2: the first separator counts,
      // the second does not because group 2 had items but showed none, so 3 gets one separator.
      if (anything_shown && !(group_had_items && !group_shown)) ++pending_separators;
      group_had_items = group_shown = false;
      continue;
    }
    group_had_items = true;
    QAction* action = action_of(id);
    if (action == nullptr) continue;
    for (; pending_separators > 0; --pending_separators) {
      auto* separator = new QAction(&container);
      separator->setSeparator(true);
      container.addAction(separator);
    }
    container.addAction(action);
    group_shown = anything_shown = true;
  }
}

}  // namespace mirl
