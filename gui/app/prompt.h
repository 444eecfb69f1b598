// Everything that waits for the user or hands something to the desktop goes through this
// interface: message boxes, modal dialogs, file choosers, text prompts, opening documents.
// The program uses WidgetPrompt; tests put a scripted one in its place.
#pragma once

#include <QString>
#include <optional>

#include "gui/app/message_type.h"

class QDialog;
class QUrl;
class QWidget;

namespace mirl {

class Prompt {
 public:
  virtual ~Prompt() = default;

  // Caption and icon arrive decided (Application::ShowMessage decides them).
  virtual MessageAnswer Message(QWidget* owner, const QString& caption, const QString& text,
                                MessageButtons buttons, MessageIcon icon) = 0;
  // Runs the dialog modally until it is accepted or rejected; returns QDialog's result.
  virtual int RunDialog(QDialog& dialog) = 0;
  // An existing file, or an empty string when the user cancelled.
  virtual QString OpenFileName(QWidget* owner, const QString& title, const QString& directory,
                               const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* owner, const QString& title, const QString& path,
                               const QString& filter) = 0;
  // One line of text; nothing when the user cancelled.
  virtual std::optional<QString> InputText(QWidget* owner, const QString& title,
                                           const QString& label, const QString& text) = 0;
  // Opens a document or link with the desktop's program for it.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

}  // namespace mirl
