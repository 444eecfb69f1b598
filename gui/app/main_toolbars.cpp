/*
 * Builds the main window's two toolbar rows from fixed id lists, one pair for the small button set
 * and one for the large. Build first draws every image the chosen lists need through the
 * replaceable image source. It then clears both bars and has Fill add the registered commands'
 * actions in list order. The single QWidgetAction made in the constructor carries the folder combo
 * box into whichever row the list puts kFolderBox in, so each rebuild moves the same box rather
 * than making a new one.
 */
#include "gui/app/main_toolbars.h"

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QMainWindow>
#include <QToolBar>
#include <QWidgetAction>
#include <map>
#include <vector>

#include "gui/app/app_resources.h"
#include "gui/app/command_bars.h"
#include "gui/app/toolbar_images.h"
#include "gui/app/toolbar_tip.h"

namespace mirl {
namespace {

// Marks the folder box's place in a list; being negative, Build draws no image for it.
constexpr int kFolderBox = -2;
constexpr int kFolderBoxWidth = 240;
constexpr int kFolderBoxDropHeight = 130;

// The large lists hold the same ids, but 102, 124, 126 and 112 move from the first row to the end
// of the second, after the folder box.
const std::vector<int> kSmallMain = {103, 32778,      102, kSeparator, 124,   126, 112, kSeparator,
                                     128, kSeparator, 114, 115,        32882, 116, 117, kSeparator,
                                     118, kSeparator, 120, kSeparator, 301,   300};
const std::vector<int> kSmallSecond = {110, 107, kSeparator, 119, kSeparator, 133, kFolderBox};
const std::vector<int> kLargeMain = {
    103,        32778, kSeparator, kSeparator, 128, kSeparator, 114,        115, 32882, 116, 117,
    kSeparator, 118,   kSeparator, kSeparator, 120, kSeparator, kSeparator, 301, 300};
const std::vector<int> kLargeSecond = {110, 107,        kSeparator, 119, kSeparator,
                                       133, kFolderBox, kSeparator, 102, kSeparator,
                                       124, 126,        112};

// Buttons of commands without a handler are left out, and the separators they leave.
void Fill(QToolBar* bar, const std::vector<int>& items, CommandTable<MainState>& commands,
          QWidgetAction* folder_box, const std::map<int, QPixmap>& images) {
  // A null return gives the item no button. Commands get their image from `images`, which Build
  // filled for every non-negative id with a handler, so at() finds an entry for each command
  // returned here.
  AddCommandGroups(*bar, items, [&](int item) -> QAction* {
    if (item == kFolderBox) return folder_box;
    QAction* action = commands.Action(item);
    if (action == nullptr || !commands.HasHandler(item)) return nullptr;
    action->setIcon(QIcon(images.at(item)));
    return action;
  });
  for (const int item : items) {
    if (images.count(item) == 0) continue;
    // widgetForAction gives null for an action the bar does not show, so a left-out command gets
    // no name.
    if (QWidget* button = bar->widgetForAction(commands.Action(item))) {
      button->setObjectName(QStringLiteral("button_%1").arg(item));
    }
  }
}

}  // namespace

MainToolBars::MainToolBars(QMainWindow& window, CommandTable<MainState>& commands,
                           const ListFont& box_font)
    : window_(window), commands_(commands), image_source_(&ToolbarImage) {
  main_bar_ = new QToolBar(&window_);
  main_bar_->setObjectName(QStringLiteral("main_toolbar"));
  second_bar_ = new QToolBar(&window_);
  second_bar_->setObjectName(QStringLiteral("second_toolbar"));
  for (QToolBar* bar : {main_bar_, second_bar_}) {
    bar->setMovable(false);
    bar->setFloatable(false);
    // With the view actions hidden and the window's context menu turned off, the user has no menu
    // for hiding either bar.
    bar->toggleViewAction()->setVisible(false);
    window_.addToolBar(Qt::TopToolBarArea, bar);
  }
  // Starts a new row, so the second bar sits under the main one rather than beside it.
  window_.insertToolBarBreak(second_bar_);
  window_.setContextMenuPolicy(Qt::NoContextMenu);

  folder_box_ = new QComboBox;
  folder_box_->setObjectName(QStringLiteral("folder_box"));
  folder_box_->setEditable(true);
  folder_box_->setInsertPolicy(QComboBox::NoInsert);
  folder_box_->setFont(box_font.font);
  folder_box_->setFixedWidth(kFolderBoxWidth);
  // Fits as many rows as the font allows into 130 pixels, counting 4 pixels per row beyond the
  // font height. A 12-pixel font gives 130 / 16 = 8 rows; a font of 127 pixels or more would give
  // 0, which is raised to 1.
  folder_box_->setMaxVisibleItems(std::max(1, kFolderBoxDropHeight / (box_font.pixel_height + 4)));
  folder_box_action_ = new QWidgetAction(&window_);
  folder_box_action_->setDefaultWidget(folder_box_);
  tip_ = new ToolbarTip(&window_, box_font.font);
}

MainToolBars::~MainToolBars() = default;

bool MainToolBars::Build(bool large) {
  const std::vector<int>& main_items = large ? kLargeMain : kSmallMain;
  const std::vector<int>& second_items = large ? kLargeSecond : kSmallSecond;
  // Every image first: a set that cannot be made leaves the toolbars alone.
  std::map<int, QPixmap> images;
  for (const std::vector<int>* items : {&main_items, &second_items}) {
    for (const int id : *items) {
      // Negative entries and commands without a handler get no image. One null image ends the
      // build before either bar has been touched.
      if (id < 0 || !commands_.HasHandler(id)) continue;
      QPixmap image = image_source_(id, large);
      if (image.isNull()) return false;
      images[id] = image;
    }
  }
  tip_->Hide();
  for (QToolBar* bar : {main_bar_, second_bar_}) {
    const QList<QAction*> old = bar->actions();
    bar->clear();
    // Separators belong to the bar; the commands and the box stay with the window.
    for (QAction* action : old) {
      if (action->parent() == bar) delete action;
    }
  }
  // Twice the 16x15 grid for the large set, matching the images ToolbarImage draws at scale 2.
  const QSize icon_size = large ? QSize(32, 30) : QSize(16, 15);
  for (QToolBar* bar : {main_bar_, second_bar_}) bar->setIconSize(icon_size);
  Fill(main_bar_, main_items, commands_, folder_box_action_, images);
  Fill(second_bar_, second_items, commands_, folder_box_action_, images);
  tip_->Watch(main_bar_);
  tip_->Watch(second_bar_);
  large_ = large;
  return true;
}

}  // namespace mirl
