// What the application needs of the one send editor window, whatever the editor is.
#pragma once

class QWidget;

namespace mirl {

class SendEditorWindow {
 public:
  virtual ~SendEditorWindow() = default;
  virtual QWidget* Window() = 0;
  // Set by the send path for the duration of a send from the editor.
  virtual bool SendingInProgress() const = 0;
  // Set before the editor is closed at shutdown: it then closes without asking.
  virtual void SetCloseWithoutAsking(bool value) = 0;
};

}  // namespace mirl
