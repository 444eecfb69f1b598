/*
 * Builds a picker of sixteen fixed colours laid out as two rows of eight buttons, each painted
 * with its colour, plus a cancel button. Clicking a colour stores it in chosen_ and accepts the
 * dialog at once, with no separate confirmation; before that, Chosen returns a default QColor.
 */
#include "gui/app/color_choice_dialog.h"

#include <QGridLayout>
#include <QPainter>
#include <QPushButton>

#include "gui/app/app_resources.h"

namespace mirl {
namespace {

constexpr QRgb kColors[ColorChoiceDialog::kColorCount] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// A button that shows nothing but its colour.
class ColorButton : public QPushButton {
 public:
  explicit ColorButton(const QColor& color) : color_(color) { setFixedSize(28, 24); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(color_);
    // The style's button face is drawn first, then the colour square is inset so the button's edge
    // stays visible.
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
  }

 private:
  QColor color_;
};

}  // namespace

// i must lie in 0 to kColorCount - 1; nothing checks the range.
QColor ColorChoiceDialog::ColorAt(int i) { return QColor(kColors[i]); }

ColorChoiceDialog::ColorChoiceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_%1").arg(kColorDialogId));
  setWindowTitle(QString::fromUtf8(kColorDialogTitle));
  auto* layout = new QGridLayout(this);
  for (int i = 0; i < kColorCount; ++i) {
    auto* button = new ColorButton(ColorAt(i));
    button->setObjectName(QStringLiteral("color_%1").arg(kFirstButtonId + i));
    button->setAutoDefault(false);
    // Eight to a row: i = 9 lands in row 1, column 1.
    layout->addWidget(button, i / 8, i % 8);
    connect(button, &QPushButton::clicked, this, [this, i] {
      chosen_ = ColorAt(i);
      accept();
    });
  }
  auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"));
  cancel->setObjectName(QStringLiteral("cancel"));
  // Cancel takes the last two columns of a third row under the colours.
  layout->addWidget(cancel, 2, 6, 1, 2);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace mirl
