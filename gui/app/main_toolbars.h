// The main window's two toolbars in the small or the large button set, and the folder
// selection box that sits in the second one.
#pragma once

#include <QPixmap>
#include <functional>

#include "gui/app/command_table.h"
#include "gui/app/list_font.h"
#include "gui/app/main_state.h"

class QComboBox;
class QMainWindow;
class QToolBar;
class QWidgetAction;

namespace mirl {

class ToolbarTip;

class MainToolBars {
 public:
  // Gives the button image of a command id in the small or large set; a null pixmap
  // fails the set.
  using ImageSource = std::function<QPixmap(int id, bool large)>;

  MainToolBars(QMainWindow& window, CommandTable<MainState>& commands, const ListFont& box_font);
  ~MainToolBars();

  // (Re)builds both toolbars with the commands that are registered; false, with the
  // toolbars left as they were, when an image of the set cannot be had.
  bool Build(bool large);
  bool large() const { return large_; }
  void set_image_source(ImageSource source) { image_source_ = std::move(source); }

  QToolBar* main_bar() const { return main_bar_; }
  QToolBar* second_bar() const { return second_bar_; }
  QComboBox* folder_box() const { return folder_box_; }
  ToolbarTip& tip() { return *tip_; }

 private:
  QMainWindow& window_;
  CommandTable<MainState>& commands_;
  ImageSource image_source_;
  QToolBar* main_bar_ = nullptr;
  QToolBar* second_bar_ = nullptr;
  QComboBox* folder_box_ = nullptr;
  QWidgetAction* folder_box_action_ = nullptr;
  ToolbarTip* tip_ = nullptr;
  bool large_ = false;
};

}  // namespace mirl
