/*
 * Shows the two split styles side by side, each radio button above its picture, with the OK/cancel
 * row spanning both columns below. Frame type 0 maps to the first style and every other value to
 * the second.
 */
#include "gui/app/split_style_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "gui/app/app_resources.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/app/toolbar_images.h"

namespace mirl {

SplitStyleDialog::SplitStyleDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_%1").arg(kSplitStyleDialogId));
  setWindowTitle(QString::fromUtf8(kSplitStyleDialogTitle));
  auto* layout = new QGridLayout(this);
  style1_ = new QRadioButton(QString::fromUtf8("分割ｽﾀｲﾙ1"));
  style1_->setObjectName(QStringLiteral("split_style_1"));
  style2_ = new QRadioButton(QString::fromUtf8("分割ｽﾀｲﾙ2"));
  style2_->setObjectName(QStringLiteral("split_style_2"));
  // Column `type` holds its radio button in row 0 and its picture in row 1. Both buttons become
  // children of the dialog, so Qt's auto-exclusion lets only one be checked.
  for (int type = 0; type < 2; ++type) {
    auto* picture = new QLabel;
    picture->setPixmap(SplitStylePicture(type));
    picture->setObjectName(QStringLiteral("split_picture_%1").arg(141 + type));
    layout->addWidget(type == 0 ? style1_ : style2_, 0, type);
    layout->addWidget(picture, 1, type, Qt::AlignCenter);
  }
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  layout->addWidget(buttons, 2, 0, 1, 2);
}

void SplitStyleDialog::SetFrameType(int frame_type) {
  (frame_type == 0 ? style1_ : style2_)->setChecked(true);
}

// With neither button checked, as before SetFrameType is called, this reports 1.
int SplitStyleDialog::FrameType() const { return style1_->isChecked() ? 0 : 1; }

}  // namespace mirl
