// The prompt of the running program: Qt's message box, dialogs and file choosers.
#pragma once

#include "gui/app/prompt.h"

namespace mirl {

// Every call is modal and returns only after the user has answered.
class WidgetPrompt : public Prompt {
 public:
  // Returns the clicked button's answer, or the Cancel or last-button answer when the box is
  // closed without one.
  MessageAnswer Message(QWidget* owner, const QString& caption, const QString& text,
                        MessageButtons buttons, MessageIcon icon) override;
  int RunDialog(QDialog& dialog) override;
  QString OpenFileName(QWidget* owner, const QString& title, const QString& directory,
                       const QString& filter) override;
  QString SaveFileName(QWidget* owner, const QString& title, const QString& path,
                       const QString& filter) override;
  // A cancel returns an empty optional; an accepted empty text returns an empty string.
  std::optional<QString> InputText(QWidget* owner, const QString& title, const QString& label,
                                   const QString& text) override;
  bool OpenUrl(const QUrl& url) override;
};

}  // namespace mirl
