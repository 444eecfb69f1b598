/*
 * Builds the main menu bar and the panes' pop-up menus from tables of command ids. Each id is
 * looked up in the command table, and only actions with menu text are added, grouped by
 * AddCommandGroups with kSeparator marking group breaks. Sub-menus travel through the same id list
 * under ids below kSeparator. Sub-menus and menus that end up empty are deleted instead of shown.
 * Pop-up menus are built anew each time they open, after a refresh of command states, and are
 * disabled entirely when their pane is empty.
 */
#include "gui/app/main_menu.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "gui/app/app_resources.h"
#include "gui/app/command_bars.h"
#include "gui/app/cp932_text.h"
#include "gui/app/mail_list_model.h"
#include "gui/app/main_frame.h"

namespace mirl {
namespace {

struct MenuItem {
  MenuItem(int command) : id(command) {}  // NOLINT: a table of plain ids reads best
  MenuItem(const char* title, std::vector<int> items)
      : id(0), submenu(title), submenu_items(std::move(items)) {}
  int id;                          // command, kSeparator, or 0 for a sub-menu
  const char* submenu = nullptr;   // title of the sub-menu
  std::vector<int> submenu_items;  // its commands
};

struct MenuDefinition {
  const char* title;
  std::vector<MenuItem> items;
};

// Built once on the first call and kept for the life of the program. The titles are UTF-8.
const std::vector<MenuDefinition>& MenuBarDefinition() {
  static const std::vector<MenuDefinition> menus = {
      {"ﾌｧｲﾙ(&F)",
       {{103},
        {32778},
        {kSeparator},
        {120},
        {32786},
        {kSeparator},
        {32777},
        {kSeparator},
        {104},
        {kSeparator},
        {105}}},
      {"編集(&E)", {{113}, {32878}}},
      {"表示(&V)",
       {{"並べ替え(&O)", {32793, 32789, 32790, 32794, 32791, 32792}},
        {kSeparator},
        {32795},
        {106},
        {kSeparator},
        {32802},
        {kSeparator},
        {122},
        {123},
        {32863},
        {kSeparator},
        {32854},
        {32855}}},
      {"検索(&S)", {{32796}, {124}}},
      {"ﾌｫﾙﾀﾞ(&O)", {{32775}, {32776}, {109}, {32779}, {kSeparator}, {108}}},
      {"ﾒｰﾙ(&M)",
       {{114},        {115},   {32882}, {116},        {kSeparator}, {117},   {32889},
        {kSeparator}, {118},   {107},   {32782},      {110},        {32879}, {kSeparator},
        {111},        {32774}, {112},   {kSeparator}, {32781},      {32797}, {119},
        {kSeparator}, {126},   {127},   {101}}},
      {"設定(&T)",
       {{102},
        {kSeparator},
        {128},
        {32877},
        {32800},
        {121},
        {kSeparator},
        {32785},
        {32801},
        {32881}}},
      {"ﾍﾙﾌﾟ(&H)", {{32787}, {kSeparator}, {57664}}},
  };
  return menus;
}

// Adds the registered commands of `ids` that have a menu text, in their groups.
void AddItems(QMenu& menu, const std::vector<int>& ids, CommandTable<MainState>& commands) {
  // Returning null tells AddCommandGroups to skip the id. An action registered with empty text,
  // such as kCmdHelpIndex, never appears in a menu.
  AddCommandGroups(menu, ids, [&commands](int id) -> QAction* {
    QAction* action = commands.Action(id);
    return action != nullptr && !action->text().isEmpty() ? action : nullptr;
  });
}

// Recurses, so items inside sub-menus are disabled as well as the items that lead to them.
void DisableAll(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu()) DisableAll(*sub);
    action->setEnabled(false);
  }
}

}  // namespace

void BuildMainMenu(QMenuBar& bar, CommandTable<MainState>& commands) {
  // Clearing first keeps a rebuild from adding to the menus already on the bar.
  bar.clear();
  for (const MenuDefinition& definition : MenuBarDefinition()) {
    auto* menu = new QMenu(QString::fromUtf8(definition.title), &bar);
    // A sub-menu stands in the list under an id of its own below kSeparator.
    std::vector<int> ids;
    std::vector<QMenu*> submenus;
    for (const MenuItem& item : definition.items) {
      if (item.id != 0) {
        ids.push_back(item.id);
        continue;
      }
      auto* sub = new QMenu(QString::fromUtf8(item.submenu), menu);
      AddItems(*sub, item.submenu_items, commands);
      // For example, the first sub-menu gets kSeparator - 1 and the second kSeparator - 2. The
      // lookup below maps an id back to index kSeparator - 1 - id, so kSeparator - 2 gives index
      // 1. This holds only while no command id lies below kSeparator.
      ids.push_back(kSeparator - 1 - static_cast<int>(submenus.size()));
      submenus.push_back(sub);
    }
    AddCommandGroups(*menu, ids, [&](int id) -> QAction* {
      if (id < kSeparator) {
        QMenu* sub = submenus[static_cast<size_t>(kSeparator - 1 - id)];
        // An empty sub-menu yields null, so it is left out like a command without text.
        return sub->isEmpty() ? nullptr : sub->menuAction();
      }
      QAction* action = commands.Action(id);
      return action != nullptr && !action->text().isEmpty() ? action : nullptr;
    });
    // Empty sub-menus were never added to the menu, so they are deleted here.
    for (QMenu* sub : submenus) {
      if (sub->isEmpty()) delete sub;
    }
    // A menu none of whose commands is registered with text is dropped from the bar.
    if (menu->isEmpty()) {
      delete menu;
      continue;
    }
    bar.addMenu(menu);
  }
}

QMenu* BuildPopupMenu(int menu_id, MainFrame& frame) {
  CommandTable<MainState>& commands = frame.commands();
  // States are refreshed before building so the shared actions carry current enabled and checked
  // marks.
  frame.RefreshCommandStates();
  auto* menu = new QMenu(&frame);
  menu->setObjectName(QStringLiteral("popup_%1").arg(menu_id));
  bool empty_pane = false;
  switch (menu_id) {
    case kFolderPopupMenu:
      AddItems(*menu, {32775, 32776, 109, 32779, kSeparator, 108}, commands);
      empty_pane = frame.folder_list()->count() == 0;
      break;
    case kMailPopupMenu: {
      AddItems(*menu, {115, 32882, 116, kSeparator, 117, 32889}, commands);
      auto* send_to = new QMenu(QString::fromUtf8("送る(&N)"), menu);
      send_to->setObjectName(QStringLiteral("send_to_menu"));
      AddItems(*send_to, {kCmdSendToNewFolder, kSeparator, kCmdSendToFirst, kCmdSendToKeep},
               commands);
      // The user folders, rows 4 onward, at most 48 of them.
      const int user_rows = frame.folder_list()->count() - 4;
      // For example, 10 folder rows give 6 user rows: ids kCmdSendToUserFirst to
      // kCmdSendToUserFirst + 5, named after rows 4 to 9. With 4 rows or fewer, the loop adds
      // nothing.
      for (int i = 0; i < std::min(user_rows, kMaxSendToUserFolders); ++i) {
        const int id = kCmdSendToUserFirst + i;
        // An id with no registered action is skipped. The action's text is rewritten each time the
        // menu opens.
        if (QAction* action = commands.Action(id)) {
          // A folder name is shown as it is: an "&" in it is no mnemonic.
          action->setText(FromCp932(frame.FolderNameAt(4 + i)).replace(u'&', QStringLiteral("&&")));
          send_to->addAction(action);
        }
      }
      // The separator is added only when commands come before the sub-menu.
      if (!menu->isEmpty()) menu->addSeparator();
      menu->addMenu(send_to);
      menu->addSeparator();
      AddItems(*menu, {118, 107, 110, 32879, kSeparator, 32781, 32797}, commands);
      empty_pane = frame.mail_model().rowCount() == 0;
      break;
    }
    case kBodyPopupMenu: {
      AddItems(*menu, {113, 32878, kSeparator, 32798, 32799, 32876}, commands);
      auto* charsets = new QMenu(QString::fromUtf8("文字ｺｰﾄﾞ"), menu);
      charsets->setObjectName(QStringLiteral("charset_menu"));
      std::vector<int> ids;
      for (int id = kCmdBodyCharsetFirst; id <= kCmdBodyCharsetLast; ++id) ids.push_back(id);
      AddItems(*charsets, ids, commands);
      if (!charsets->isEmpty()) {
        menu->addSeparator();
        menu->addMenu(charsets);
      }
      // The body menu counts as empty when the shown folder holds no mails.
      empty_pane = frame.CurrentState().mail_count == 0;
      break;
    }
    default:
      // An unknown id builds nothing, and the caller receives null.
      delete menu;
      return nullptr;
  }
  // For an empty pane, every item is disabled, sub-menus included, whatever the command rules
  // allowed.
  if (empty_pane) DisableAll(*menu);
  return menu;
}

}  // namespace mirl
