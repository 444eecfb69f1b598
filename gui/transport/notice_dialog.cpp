/*
 * A modeless dialog that stays above other windows and shows two texts, new mails and total,
 * beside the new-mail icon. Its buttons close nothing themselves: OK and the read button only emit
 * okPressed and receivePressed. Closing by the frame emits okPressed as well, so the receivers
 * decide what happens next. ShowOnTop centres the dialog on the primary screen when it first
 * appears and brings it forward each time.
 */
#include "gui/transport/notice_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/transport/post_icons.h"
#include "gui/transport/transport_resources.h"

namespace mirl {

NoticeDialog::NoticeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_%1").arg(kNoticeDialogId));
  setWindowTitle(QString::fromUtf8(kNoticeDialogTitle));
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("notice_icon"));
  icon->setPixmap(PostPixmap(kNewMailIcon, 32));
  new_mails_ = new QLabel;
  new_mails_->setObjectName(QStringLiteral("notice_text"));
  total_ = new QLabel;
  total_->setObjectName(QStringLiteral("total_text"));

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* receive = new QPushButton(QString::fromUtf8("読込(&R)"));
  receive->setObjectName(QStringLiteral("receive"));
  connect(ok, &QPushButton::clicked, this, &NoticeDialog::okPressed);
  connect(receive, &QPushButton::clicked, this, &NoticeDialog::receivePressed);

  auto* texts = new QVBoxLayout;
  texts->addWidget(new_mails_);
  texts->addWidget(total_);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(receive);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

void NoticeDialog::SetTexts(const QString& new_mails, const QString& total) {
  new_mails_->setText(new_mails);
  total_->setText(total);
}

QString NoticeDialog::NewMailText() const { return new_mails_->text(); }

QString NoticeDialog::TotalText() const { return total_->text(); }

void NoticeDialog::ShowOnTop() {
  // Only a hidden dialog is sized and centred; one already shown keeps its place and is just
  // brought to the front.
  if (!isVisible()) {
    adjustSize();
    // Without a primary screen the dialog appears wherever the window system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
    show();
  }
  raise();
  activateWindow();
}

void NoticeDialog::closeEvent(QCloseEvent* event) {
  // Closing by the window's frame is OK.
  event->ignore();
  // Sends the same signal as the OK button, so receivers handle both alike, and the window stays
  // open until a receiver acts.
  emit okPressed();
}

}  // namespace mirl
