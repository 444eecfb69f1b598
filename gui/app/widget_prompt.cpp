/*
 * Carries out the Prompt requests with Qt's modal dialogs. Message maps the program's button-set
 * and icon choices onto a QMessageBox with its own button labels and roles, then translates the
 * clicked button back into a MessageAnswer. The file, text and link requests pass straight to
 * QFileDialog, QInputDialog and QDesktopServices.
 */
#include "gui/app/widget_prompt.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <utility>
#include <vector>

namespace mirl {
namespace {

struct ButtonKind {
  const char* text;
  QMessageBox::ButtonRole role;
  // The answer reported when this button is clicked; the role only places the button in the box.
  MessageAnswer answer;
};

const ButtonKind kOkButton{"OK", QMessageBox::AcceptRole, MessageAnswer::kOk};
const ButtonKind kCancelButton{"ｷｬﾝｾﾙ", QMessageBox::RejectRole, MessageAnswer::kCancel};
const ButtonKind kYesButton{"はい(&Y)", QMessageBox::YesRole, MessageAnswer::kYes};
const ButtonKind kNoButton{"いいえ(&N)", QMessageBox::NoRole, MessageAnswer::kNo};
const ButtonKind kAbortButton{"中止(&A)", QMessageBox::RejectRole, MessageAnswer::kAbort};
const ButtonKind kRetryButton{"再試行(&R)", QMessageBox::AcceptRole, MessageAnswer::kRetry};
const ButtonKind kIgnoreButton{"無視(&I)", QMessageBox::DestructiveRole, MessageAnswer::kIgnore};

std::vector<ButtonKind> ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return {kOkButton};
    case MessageButtons::kOkCancel:
      return {kOkButton, kCancelButton};
    case MessageButtons::kYesNo:
      return {kYesButton, kNoButton};
    case MessageButtons::kYesNoCancel:
      return {kYesButton, kNoButton, kCancelButton};
    case MessageButtons::kAbortRetryIgnore:
      return {kAbortButton, kRetryButton, kIgnoreButton};
    case MessageButtons::kRetryCancel:
      return {kRetryButton, kCancelButton};
  }
  // This is reached only for a value outside the enumerators, which falls back to a single OK
  // button.
  return {kOkButton};
}

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kStop:
      return QMessageBox::Critical;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    // Automatic and no icon both give a box without an icon.
    case MessageIcon::kAuto:
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// Closing the box without a button counts as Cancel where there is one, else as the
// box's last button (No, Ignore), as the window system does.
MessageAnswer EscapeAnswer(const std::vector<ButtonKind>& buttons) {
  for (const ButtonKind& kind : buttons) {
    if (kind.answer == MessageAnswer::kCancel) return MessageAnswer::kCancel;
  }
  // ButtonsOf never returns an empty list, so back() is valid; for example, Yes/No gives No and
  // Abort/Retry/Ignore gives Ignore.
  return buttons.back().answer;
}

}  // namespace

MessageAnswer WidgetPrompt::Message(QWidget* owner, const QString& caption, const QString& text,
                                    MessageButtons buttons, MessageIcon icon) {
  // The box starts with no standard buttons, so only the labelled buttons added below appear.
  QMessageBox box(IconOf(icon), caption, text, QMessageBox::NoButton, owner);
  const std::vector<ButtonKind> kinds = ButtonsOf(buttons);
  std::vector<std::pair<QAbstractButton*, MessageAnswer>> added;
  for (const ButtonKind& kind : kinds) {
    QPushButton* button = box.addButton(QString::fromUtf8(kind.text), kind.role);
    added.emplace_back(button, kind.answer);
  }
  // The first button of each set is the default: OK, Yes, Abort or Retry. The cast holds because
  // addButton with a text returns a QPushButton.
  box.setDefaultButton(static_cast<QPushButton*>(added.front().first));
  box.exec();
  for (const auto& [button, answer] : added) {
    if (box.clickedButton() == button) return answer;
  }
  // When no added button matches clickedButton, the answer comes from EscapeAnswer.
  return EscapeAnswer(kinds);
}

int WidgetPrompt::RunDialog(QDialog& dialog) { return dialog.exec(); }

QString WidgetPrompt::OpenFileName(QWidget* owner, const QString& title, const QString& directory,
                                   const QString& filter) {
  // An empty string means the chooser was cancelled.
  return QFileDialog::getOpenFileName(owner, title, directory, filter);
}

QString WidgetPrompt::SaveFileName(QWidget* owner, const QString& title, const QString& path,
                                   const QString& filter) {
  return QFileDialog::getSaveFileName(owner, title, path, filter);
}

std::optional<QString> WidgetPrompt::InputText(QWidget* owner, const QString& title,
                                               const QString& label, const QString& text) {
  bool ok = false;
  QString answer = QInputDialog::getText(owner, title, label, QLineEdit::Normal, text, &ok);
  // A cancel gives nullopt, which keeps it apart from an accepted empty text.
  if (!ok) return std::nullopt;
  return answer;
}

bool WidgetPrompt::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace mirl
