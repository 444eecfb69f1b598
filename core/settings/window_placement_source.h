// What Settings::Save asks of the main window: where it stands and how its panes are split.
#pragma once

namespace mirl {

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class WindowPlacementSource {
 public:
  virtual ~WindowPlacementSource() = default;
  // The normal (restored) rectangle of the main window in screen pixels, also while the
  // window is minimised or maximised.
  virtual WindowRect MainWindowNormalRect() const = 0;
  // Width of the folder pane and height of the mail list pane, in pixels.
  virtual int FolderPaneWidth() const = 0;
  virtual int MailListPaneHeight() const = 0;
};

}  // namespace mirl
