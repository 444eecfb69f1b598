// Dialog 1553: one of sixteen colours, each on a button of its own.
#pragma once

#include <QColor>
#include <QDialog>

namespace mirl {

class ColorChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColorCount = 16;
  static constexpr int kFirstButtonId = 1087;

  explicit ColorChoiceDialog(QWidget* parent);

  // The colours in button order: black, the eight half-intensity ones, light grey, the
  // full-intensity ones and white.
  static QColor ColorAt(int i);
  QColor Chosen() const { return chosen_; }

 private:
  QColor chosen_;
};

}  // namespace mirl
