/*
 * Answers the program's prompts from queues filled by the test and records every call in calls_
 * with its kind, caption, text, buttons, icon and owner. Message answers, dialog steps, file names
 * (shared by the open and save prompts) and input texts each come off their own queue, first in,
 * first out. When a queue runs out where an answer is needed, ScriptExhausted is thrown.
 * ScriptDone lets a test check that every queued item was used. Free helpers reach dialog controls
 * by object name and throw when one is missing.
 */
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

namespace mirl::testing {
namespace {

// Throws std::logic_error when the dialog holds no child of that type and name, so a renamed
// control stops the test at once.
template <typename T>
T* Child(QDialog& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) throw std::logic_error(std::string("no control named ") + name);
  return child;
}

}  // namespace

std::vector<PromptCall> ScriptedPrompt::Calls(PromptCall::Kind kind) const {
  std::vector<PromptCall> selected;
  for (const PromptCall& call : calls_) {
    if (call.kind == kind) selected.push_back(call);
  }
  return selected;
}

std::vector<QString> ScriptedPrompt::MessageTexts() const {
  std::vector<QString> texts;
  for (const PromptCall& call : Calls(PromptCall::Kind::kMessage)) texts.push_back(call.text);
  return texts;
}

int ScriptedPrompt::DialogRuns(const QString& object_name) const {
  int runs = 0;
  for (const PromptCall& call : Calls(PromptCall::Kind::kDialog)) {
    if (call.text == object_name) ++runs;
  }
  return runs;
}

bool ScriptedPrompt::ScriptDone() const {
  return answers_.empty() && dialog_steps_.empty() && file_names_.empty() && texts_.empty();
}

// A queued answer is taken even for an OK-only message, so answers must be queued in the order the
// messages come. With the queue empty, an OK-only message returns kOk, and any other question
// fails the test and throws.
MessageAnswer ScriptedPrompt::Message(QWidget* owner, const QString& caption, const QString& text,
                                      MessageButtons buttons, MessageIcon icon) {
  calls_.push_back({PromptCall::Kind::kMessage, caption, text, buttons, icon, owner});
  if (!answers_.empty()) {
    const MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
  ADD_FAILURE() << "unscripted question: " << text.toStdString();
  throw ScriptExhausted("no answer for: " + text.toStdString());
}

int ScriptedPrompt::RunDialog(QDialog& dialog) {
  // The dialog's object name goes into the text field, which DialogRuns counts by.
  calls_.push_back({PromptCall::Kind::kDialog, dialog.windowTitle(), dialog.objectName(),
                    MessageButtons::kOk, MessageIcon::kAuto, dialog.parentWidget()});
  bool finished = false;
  const QMetaObject::Connection connection =
      QObject::connect(&dialog, &QDialog::finished, [&finished](int) { finished = true; });
  // Preset to Rejected, so a dialog closed without accepting reports Rejected.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  // Steps run one by one on the same dialog until it finishes, so one dialog can use several
  // steps. When none are left and it is still open, it is hidden and the run throws.
  while (!finished) {
    if (dialog_steps_.empty()) {
      QObject::disconnect(connection);
      dialog.hide();
      ADD_FAILURE() << "unscripted dialog: " << dialog.windowTitle().toStdString();
      throw ScriptExhausted("no step for dialog " + dialog.windowTitle().toStdString());
    }
    const DialogStep step = dialog_steps_.front();
    dialog_steps_.pop_front();
    step(dialog);
  }
  QObject::disconnect(connection);
  return dialog.result();
}

// Takes from the same file-name queue as SaveFileName, in call order.
QString ScriptedPrompt::OpenFileName(QWidget* owner, const QString& title, const QString& directory,
                                     const QString&) {
  calls_.push_back({PromptCall::Kind::kOpenFile, title, directory, MessageButtons::kOk,
                    MessageIcon::kAuto, owner});
  if (file_names_.empty()) throw ScriptExhausted("no file name for " + title.toStdString());
  const QString name = file_names_.front();
  file_names_.pop_front();
  return name;
}

QString ScriptedPrompt::SaveFileName(QWidget* owner, const QString& title, const QString& path,
                                     const QString&) {
  calls_.push_back(
      {PromptCall::Kind::kSaveFile, title, path, MessageButtons::kOk, MessageIcon::kAuto, owner});
  if (file_names_.empty()) throw ScriptExhausted("no file name for " + title.toStdString());
  const QString name = file_names_.front();
  file_names_.pop_front();
  return name;
}

std::optional<QString> ScriptedPrompt::InputText(QWidget* owner, const QString& title,
                                                 const QString& label, const QString&) {
  calls_.push_back(
      {PromptCall::Kind::kInput, title, label, MessageButtons::kOk, MessageIcon::kAuto, owner});
  if (texts_.empty()) throw ScriptExhausted("no text for " + title.toStdString());
  std::optional<QString> text = texts_.front();
  texts_.pop_front();
  return text;
}

// Only records the address and reports success.
bool ScriptedPrompt::OpenUrl(const QUrl& url) {
  calls_.push_back({PromptCall::Kind::kOpenUrl, QString(), url.toString(), MessageButtons::kOk,
                    MessageIcon::kAuto, nullptr});
  return true;
}

void SetText(QDialog& dialog, const char* name, const QString& text) {
  Child<QLineEdit>(dialog, name)->setText(text);
}

QString Text(QDialog& dialog, const char* name) { return Child<QLineEdit>(dialog, name)->text(); }

void SetChecked(QDialog& dialog, const char* name, bool checked) {
  Child<QAbstractButton>(dialog, name)->setChecked(checked);
}

bool IsChecked(QDialog& dialog, const char* name) {
  return Child<QAbstractButton>(dialog, name)->isChecked();
}

void Click(QDialog& dialog, const char* name) { Child<QAbstractButton>(dialog, name)->click(); }

// Empty when no widget in the dialog has focus.
QString FocusName(QDialog& dialog) {
  QWidget* focus = dialog.focusWidget();
  return focus == nullptr ? QString() : focus->objectName();
}

}  // namespace mirl::testing
