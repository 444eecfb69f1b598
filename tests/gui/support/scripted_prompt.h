// A prompt that answers from queues and records every question, so that commands run
// headless and a test reads like the user's session.
#pragma once

#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "gui/app/prompt.h"

class QDialog;

namespace mirl::testing {

struct PromptCall {
  enum class Kind { kMessage, kDialog, kOpenFile, kSaveFile, kInput, kOpenUrl };
  Kind kind = Kind::kMessage;
  QString caption;  // message caption, dialog or chooser title
  QString text;     // message text, dialog object name, label, or URL
  MessageButtons buttons = MessageButtons::kOk;
  MessageIcon icon = MessageIcon::kAuto;
  QWidget* owner = nullptr;
};

// Thrown when the program asks something the script has no answer for.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptedPrompt : public Prompt {
 public:
  // One step of the user's work in an open dialog: fill fields, press buttons. Steps run
  // in order until the dialog is accepted or rejected, so a step that presses OK on a
  // failing check is followed by the next step in the same dialog.
  using DialogStep = std::function<void(QDialog&)>;

  // Message boxes with only an OK button need no queued answer.
  void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
  void QueueDialogStep(DialogStep step) { dialog_steps_.push_back(std::move(step)); }
  void QueueFileName(const QString& name) { file_names_.push_back(name); }
  void QueueText(std::optional<QString> text) { texts_.push_back(std::move(text)); }

  const std::vector<PromptCall>& calls() const { return calls_; }
  std::vector<PromptCall> Calls(PromptCall::Kind kind) const;
  // The texts of the message boxes shown so far, in order.
  std::vector<QString> MessageTexts() const;
  int DialogRuns(const QString& object_name) const;
  bool ScriptDone() const;
  void ClearCalls() { calls_.clear(); }

  MessageAnswer Message(QWidget* owner, const QString& caption, const QString& text,
                        MessageButtons buttons, MessageIcon icon) override;
  int RunDialog(QDialog& dialog) override;
  QString OpenFileName(QWidget* owner, const QString& title, const QString& directory,
                       const QString& filter) override;
  QString SaveFileName(QWidget* owner, const QString& title, const QString& path,
                       const QString& filter) override;
  std::optional<QString> InputText(QWidget* owner, const QString& title, const QString& label,
                                   const QString& text) override;
  bool OpenUrl(const QUrl& url) override;

 private:
  std::vector<PromptCall> calls_;
  std::deque<MessageAnswer> answers_;
  std::deque<DialogStep> dialog_steps_;
  std::deque<QString> file_names_;
  std::deque<std::optional<QString>> texts_;
};

// What a user does inside a dialog, by the object names of its controls.
void SetText(QDialog& dialog, const char* name, const QString& text);
QString Text(QDialog& dialog, const char* name);
void SetChecked(QDialog& dialog, const char* name, bool checked);
bool IsChecked(QDialog& dialog, const char* name);
void Click(QDialog& dialog, const char* name);
// The name of the control that has (or will get) the focus in the dialog.
QString FocusName(QDialog& dialog);

}  // namespace mirl::testing
