/*
 * Builds the fixed-size version dialog, with the program icon at 32 pixels, the product and
 * version lines stacked beside it, and a default OK button at the top right that accepts it.
 */
#include "gui/app/version_dialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/app_resources.h"

namespace mirl {

VersionDialog::VersionDialog(QWidget* parent) : QDialog(parent) {
  // The object name is "dialog_" followed by the dialog id.
  setObjectName(QStringLiteral("dialog_%1").arg(kVersionDialogId));
  setWindowTitle(QString::fromUtf8(kVersionDialogTitle));

  auto* icon = new QLabel;
  icon->setPixmap(QIcon(QStringLiteral(":/icons/mirl3.png")).pixmap(32, 32));
  auto* product = new QLabel(QString::fromUtf8(kStrProduct));
  product->setObjectName(QStringLiteral("product"));
  auto* version = new QLabel(QString::fromUtf8(kStrVersion));
  version->setObjectName(QStringLiteral("version"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* lines = new QVBoxLayout;
  lines->addWidget(product);
  lines->addWidget(version);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(lines, 1);
  top->addSpacing(12);
  top->addWidget(ok, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace mirl
