// The status bar of the main window and the send editor: the message pane, the connection
// pane and the CAPS / NUM / SCRL panes, in the small list font.
#pragma once

#include <QString>

class QFont;
class QKeyEvent;
class QLabel;
class QMainWindow;

namespace mirl {

class WindowStatusBar {
 public:
  // Fills the window's status bar; the panes belong to it.
  WindowStatusBar(QMainWindow& window, const QFont& font);

  void SetText(const QString& text);
  QString Text() const;
  void SetOnline(bool online);
  // A lock key the window saw: its pane follows the key presses (the lock states themselves
  // cannot be read, so they start as off).
  void LockKeyPressed(const QKeyEvent& event);

 private:
  QLabel* message_ = nullptr;
  QLabel* connection_ = nullptr;
  QLabel* caps_ = nullptr;
  QLabel* num_ = nullptr;
  QLabel* scroll_ = nullptr;
};

}  // namespace mirl
