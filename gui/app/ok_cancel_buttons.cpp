#include "gui/app/ok_cancel_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace mirl {

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, QPushButton** ok) {
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok_button = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok_button->setObjectName(QStringLiteral("ok"));
  ok_button->setDefault(true);
  buttons->addButton(QString::fromUtf8("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("cancel"));
  // accept() and reject() are virtual: a dialog that checks its fields on OK still does.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  if (ok != nullptr) *ok = ok_button;
  return buttons;
}

}  // namespace mirl
