/*
 * Shows login and password fields filled from the given login and the stored password. The keep
 * box is checked only when a stored password was loaded. Focus starts at the first thing left to
 * fill in: OK when a password is there, else the password, else the login. accept() checks both
 * lengths in CP932 bytes through CheckLength and rewrites the stored password before closing.
 */
#include "gui/transport/connect_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "core/settings/stored_password.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/transport/transport_resources.h"

namespace mirl {

ConnectDialog::ConnectDialog(Application& app, const std::string& login, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kConnectDialogId));
  setWindowTitle(QString::fromUtf8(kConnectDialogTitle));

  login_ = new QLineEdit;
  login_->setObjectName(QStringLiteral("user_name"));
  password_ = new QLineEdit;
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  keep_password_ = new QCheckBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞの保存"));
  keep_password_->setObjectName(QStringLiteral("save_password"));

  auto* form = new QFormLayout;
  auto* login_label = new QLabel(QString::fromUtf8("ﾛｸﾞｲﾝ名(&L):"));
  login_label->setBuddy(login_);
  form->addRow(login_label, login_);
  auto* password_label = new QLabel(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ(&P):"));
  password_label->setBuddy(password_);
  form->addRow(password_label, password_);
  form->addRow(QString(), keep_password_);

  // MakeOkCancelButtons fills ok_, which the constructor then uses for the starting focus.
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, &ok_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(300);

  login_->setText(FromCp932(login));
  // A stored value that does not check out counts as none: empty, box cleared.
  const std::optional<std::string> stored = StoredPassword().Load();
  password_->setText(stored ? FromCp932(*stored) : QString());
  keep_password_->setChecked(stored.has_value());

  if (!password_->text().isEmpty()) {
    ok_->setFocus();
  } else if (!login_->text().isEmpty()) {
    password_->setFocus();
  } else {
    login_->setFocus();
  }
}

std::string ConnectDialog::Login() const { return ToCp932(login_->text()); }

std::string ConnectDialog::Password() const { return ToCp932(password_->text()); }

void ConnectDialog::accept() {
  // The login is checked first; when it fails, the password is not checked.
  if (!CheckLength(login_, kMaxLoginBytes, kStrLoginTooLong) ||
      !CheckLength(password_, kMaxPasswordBytes, kStrPasswordTooLong)) {
    return;
  }
  const StoredPassword stored;
  // An empty password is never saved, even with the box checked; the stored one is removed
  // instead.
  if (keep_password_->isChecked() && !password_->text().isEmpty()) {
    stored.Save(Password());
  } else {
    stored.Remove();
  }
  QDialog::accept();
}

bool ConnectDialog::CheckLength(QLineEdit* edit, int max_bytes, const char* message) {
  // Within the limit returns true with no message. Otherwise the message shows %1 as the limit,
  // the field gets focus with its text selected, and false keeps the dialog open.
  if (ToCp932(edit->text()).size() <= static_cast<std::size_t>(max_bytes)) return true;
  app_.ShowMessage(QString::fromUtf8(message).arg(max_bytes),
                   {MessageButtons::kOk, MessageIcon::kExclamation});
  edit->setFocus();
  edit->selectAll();
  return false;
}

}  // namespace mirl
