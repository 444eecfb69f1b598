// The version dialog: product line, version line, OK.
#pragma once

#include <QDialog>

namespace mirl {

class VersionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VersionDialog(QWidget* parent = nullptr);
};

}  // namespace mirl
