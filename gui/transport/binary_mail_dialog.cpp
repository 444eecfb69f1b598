/*
 * Lays out the header fields for a mail that carries a file, with Bcc and Reply-To in a separate
 * group. The dialog opens with the subject set to the given text and focus on To. Each field's
 * object name carries its control id. The getters return the field texts in CP932. accept() checks
 * byte lengths, a non-empty To and the connection state before the dialog may close.
 */
#include "gui/transport/binary_mail_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/transport/send_resources.h"

namespace mirl {
namespace {

QLineEdit* Field(int id) {
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("control_%1").arg(id));
  return field;
}

// The label is the field's buddy, so the label's &-mnemonic moves focus to the field.
void AddRow(QFormLayout* form, const char* label, QLineEdit* field) {
  auto* text = new QLabel(QString::fromUtf8(label));
  text->setBuddy(field);
  form->addRow(text, field);
}

}  // namespace

BinaryMailDialog::BinaryMailDialog(Application& app, const std::string& subject, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kBinaryMailDialogId));
  setWindowTitle(QString::fromUtf8(kBinaryMailDialogTitle));
  to_ = Field(kBinaryToControl);
  cc_ = Field(kBinaryCcControl);
  subject_ = Field(kBinarySubjectControl);
  bcc_ = Field(kBinaryBccControl);
  reply_to_ = Field(kBinaryReplyToControl);

  auto* form = new QFormLayout;
  AddRow(form, "宛先(&T):", to_);
  AddRow(form, "写し(&C):", cc_);
  AddRow(form, "題名(&S):", subject_);
  auto* extended = new QGroupBox(QString::fromUtf8("拡張ﾍｯﾀﾞ(省略可)"));
  auto* extended_form = new QFormLayout(extended);
  AddRow(extended_form, "Bcc(&B):", bcc_);
  AddRow(extended_form, "返信先(&R):", reply_to_);

  QPushButton* ok = nullptr;
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, &ok);
  // MakeOkCancelButtons hands back the OK button through the pointer, and here the button gets the
  // send text.
  ok->setText(QString::fromUtf8("送信(&G)"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(extended);
  layout->addWidget(buttons);
  setMinimumWidth(420);

  subject_->setText(FromCp932(subject));
  to_->setFocus();
}

std::string BinaryMailDialog::To() const { return ToCp932(to_->text()); }
std::string BinaryMailDialog::Cc() const { return ToCp932(cc_->text()); }
std::string BinaryMailDialog::Subject() const { return ToCp932(subject_->text()); }
std::string BinaryMailDialog::Bcc() const { return ToCp932(bcc_->text()); }
std::string BinaryMailDialog::ReplyTo() const { return ToCp932(reply_to_->text()); }

void BinaryMailDialog::accept() {
  struct Limit {
    QLineEdit* field;
    int max_bytes;
    const char* message;
  };
  // Checked in form order. The first field over its limit, counted in CP932 bytes, gets the
  // message with %1 as the limit, focus and its whole text selected; the fields after it are not
  // checked.
  const Limit limits[] = {{to_, kMaxAddressBytes, kStrToTooLong},
                          {cc_, kMaxAddressBytes, kStrCcTooLong},
                          {subject_, kMaxSubjectBytes, kStrSubjectTooLong},
                          {bcc_, kMaxAddressBytes, kStrBccTooLong},
                          {reply_to_, kMaxAddressBytes, kStrReplyToTooLong}};
  for (const Limit& limit : limits) {
    if (ToCp932(limit.field->text()).size() > static_cast<size_t>(limit.max_bytes)) {
      app_.ShowMessage(QString::fromUtf8(limit.message).arg(limit.max_bytes));
      limit.field->setFocus();
      limit.field->selectAll();
      return;
    }
  }
  // A To of only spaces counts as empty.
  if (to_->text().trimmed().isEmpty()) {
    app_.ShowMessage(QString::fromUtf8(kStrNoRecipient));
    to_->setFocus();
    return;
  }
  Settings& settings = app_.settings();
  switch (settings.connection_state()) {
    case ConnectionState::Offline:
      settings.set_connection_state(ConnectionState::SendOffline);
      break;
    case ConnectionState::Busy:
      app_.ShowMessage(QString::fromUtf8(kStrTransferRunning));
      return;
    // Every other state, SendOffline included, becomes Busy.
    default:
      settings.set_connection_state(ConnectionState::Busy);
      break;
  }
  QDialog::accept();
}

}  // namespace mirl
