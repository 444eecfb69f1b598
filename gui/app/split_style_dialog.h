// Dialog 1545: the split style the window takes at the next start.
#pragma once

#include <QDialog>

class QRadioButton;

namespace mirl {

class SplitStyleDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SplitStyleDialog(QWidget* parent);

  void SetFrameType(int frame_type);
  int FrameType() const;

 private:
  QRadioButton* style1_ = nullptr;
  QRadioButton* style2_ = nullptr;
};

}  // namespace mirl
