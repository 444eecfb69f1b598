/*
 * Builds the body-font dialog: an editable face list limited to fixed-pitch families, an editable
 * size list, two buttons that open the sixteen-colour picker for text and background, and a sample
 * box. The caller fills it with SetFont and SetColors, runs it, and reads back Face, SizeTenths,
 * TextColor and BackgroundColor. Every change of face, size or colour goes through UpdateSamples,
 * which rebuilds the sample font and palette from the current combo text and the two stored
 * colours.
 */
#include "gui/app/body_font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/color_choice_dialog.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/app/prompt.h"

namespace mirl {
namespace {

// These are the sizes offered in the list; since the list is editable, other values, fractions
// included, can be typed.
constexpr int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36};

}  // namespace

BodyFontDialog::BodyFontDialog(Application& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kBodyFontDialogId));
  setWindowTitle(QString::fromUtf8(kBodyFontDialogTitle));
  auto* layout = new QGridLayout(this);

  face_ = new QComboBox;
  face_->setObjectName(QStringLiteral("face"));
  face_->setEditable(true);
  face_->setInsertPolicy(QComboBox::NoInsert);
  // Screen fonts of fixed pitch only: the list lines and the mail text line up by columns.
  for (const QString& family : QFontDatabase::families()) {
    // Private families are left out as well as proportional ones.
    if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
      face_->addItem(family);
  }
  size_ = new QComboBox;
  size_->setObjectName(QStringLiteral("size"));
  size_->setEditable(true);
  for (const int points : kPointSizes) size_->addItem(QString::number(points));

  auto* text_button = new QPushButton(QString::fromUtf8("文字の色:"));
  text_button->setObjectName(QStringLiteral("text_color"));  // 1080
  auto* back_button = new QPushButton(QString::fromUtf8("背景の色:"));
  back_button->setObjectName(QStringLiteral("back_color"));  // 1086
  // Focus on a colour button does not make it the dialog's default button.
  for (QPushButton* button : {text_button, back_button}) button->setAutoDefault(false);

  auto* sample_box = new QGroupBox(QString::fromUtf8("ｻﾝﾌﾟﾙ"));
  auto* sample_layout = new QVBoxLayout(sample_box);
  latin_sample_ = new QLabel(QStringLiteral("AaBbYyZz"));
  latin_sample_->setObjectName(QStringLiteral("sample"));
  color_sample_ = new QLabel(QString::fromUtf8("これは背景と文字の色の組み合わせｻﾝﾌﾟﾙです"));
  color_sample_->setObjectName(QStringLiteral("color_sample"));
  color_sample_->setAutoFillBackground(true);
  sample_layout->addWidget(latin_sample_);
  sample_layout->addWidget(color_sample_);

  layout->addWidget(new QLabel(QString::fromUtf8("ﾌｫﾝﾄ名(&F):")), 0, 0);
  layout->addWidget(new QLabel(QString::fromUtf8("ｻｲｽﾞ(&S):")), 0, 1);
  layout->addWidget(face_, 1, 0);
  layout->addWidget(size_, 1, 1);
  layout->addWidget(text_button, 2, 0);
  layout->addWidget(back_button, 2, 1);
  layout->addWidget(sample_box, 3, 0, 1, 2);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  layout->addWidget(buttons, 4, 0, 1, 2);

  connect(text_button, &QPushButton::clicked, this, [this] { ChooseColor(false); });
  connect(back_button, &QPushButton::clicked, this, [this] { ChooseColor(true); });
  // Both lists are editable, so these fire on every keystroke as well as on a pick from the list,
  // and the samples follow the typing.
  connect(face_, &QComboBox::currentTextChanged, this, &BodyFontDialog::UpdateSamples);
  connect(size_, &QComboBox::currentTextChanged, this, &BodyFontDialog::UpdateSamples);
}

void BodyFontDialog::SetFont(const QString& face, int tenths) {
  // The stored face stays as it is written, even when it is a substituted name.
  if (face_->findText(face) < 0) face_->insertItem(0, face);
  face_->setCurrentText(face);
  // Tenths become points shown without a needless fraction: 100 gives "10", 95 gives "9.5".
  const double points = tenths / 10.0;
  size_->setCurrentText(std::fmod(points, 1.0) == 0.0 ? QString::number(static_cast<int>(points))
                                                      : QString::number(points, 'f', 1));
  UpdateSamples();
}

void BodyFontDialog::SetColors(const QColor& text, const QColor& background) {
  text_ = text;
  background_ = background;
  UpdateSamples();
}

QString BodyFontDialog::Face() const { return face_->currentText(); }

int BodyFontDialog::SizeTenths() const {
  bool ok = false;
  const double points = size_->currentText().toDouble(&ok);
  // Text that does not parse, or a size of zero or less, falls back to 90 (9 points); otherwise
  // points are rounded to tenths, so "10.5" gives 105.
  return ok && points > 0 ? static_cast<int>(std::lround(points * 10)) : 90;
}

void BodyFontDialog::ChooseColor(bool background) {
  ColorChoiceDialog dialog(this);
  // Cancelling the picker leaves both colours unchanged.
  if (app_.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  (background ? background_ : text_) = dialog.Chosen();
  UpdateSamples();
}

void BodyFontDialog::UpdateSamples() {
  QFont font(Face());
  // The size comes back through SizeTenths, so an unparsable entry previews at 9 points.
  font.setPointSizeF(SizeTenths() / 10.0);
  latin_sample_->setFont(font);
  color_sample_->setFont(font);
  QPalette palette = color_sample_->palette();
  // The colour sample fills its own background, so this palette shows the chosen pair.
  palette.setColor(QPalette::WindowText, text_);
  palette.setColor(QPalette::Window, background_);
  color_sample_->setPalette(palette);
}

}  // namespace mirl
