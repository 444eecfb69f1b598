/*
 * One dialog serves both new and rename folders. A given old name switches the object name, title
 * and labels, and shows that name through message::UpperText in a sunken label. Name() is the
 * edit's text in CP932, and accept() checks its byte length against store::kMaxFolderNameBytes
 * before the dialog may close.
 */
#include "gui/store/folder_name_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/message/header_text.h"
#include "core/store/store_texts.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"

namespace mirl {

FolderNameDialog::FolderNameDialog(Application& app, QWidget* parent, const std::string* old_name)
    : QDialog(parent), app_(app) {
  const bool rename = old_name != nullptr;
  setObjectName(
      QStringLiteral("dialog_%1").arg(rename ? kRenameFolderDialogId : kNewFolderDialogId));
  setWindowTitle(QString::fromUtf8(rename ? "ﾌｫﾙﾀﾞ名の変更" : "新規ﾌｫﾙﾀﾞ作成"));
  auto* layout = new QVBoxLayout(this);
  if (rename) {
    layout->addWidget(new QLabel(QString::fromUtf8("変更前ﾌｫﾙﾀﾞ名:")));
    auto* old_label = new QLabel(FromCp932(message::UpperText(*old_name)));
    old_label->setObjectName(QStringLiteral("old_name"));  // 1029
    old_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(old_label);
  }
  layout->addWidget(new QLabel(QString::fromUtf8(rename ? "変更後ﾌｫﾙﾀﾞ名を入力してください。"
                                                        : "ﾌｫﾙﾀﾞ名を入力してください。")));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("folder_name"));  // 1085
  name_->setMinimumWidth(260);
  layout->addWidget(name_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  layout->addWidget(buttons);
  name_->setFocus();
}

std::string FolderNameDialog::Name() const { return ToCp932(name_->text()); }

void FolderNameDialog::accept() {
  // The limit counts CP932 bytes, not characters, so a name made of two-byte characters reaches it
  // at half as many characters.
  if (Name().size() > store::kMaxFolderNameBytes) {
    std::string text(store::kFolderNameTooLongText);
    // %1 in the message becomes the limit written in digits.
    text.replace(text.find("%1"), 2, std::to_string(store::kMaxFolderNameBytes));
    app_.ShowMessage(FromCp932(text), {MessageButtons::kOk, MessageIcon::kExclamation});
    // Focus goes back to the name and the dialog stays open.
    name_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace mirl
