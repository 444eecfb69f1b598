// Dialog 1540: the modeless folder search, with its three ways of searching.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace mirl {

class FolderSearchDialog : public QDialog {
  Q_OBJECT

 public:
  enum Method { kFolders = 0, kShownFolder = 1, kShownMail = 2 };

  explicit FolderSearchDialog(QWidget* parent);

  QString Text() const;
  bool CaseSensitive() const;
  bool Upward() const;
  int SearchMethod() const;

 signals:
  void findNext();

 private:
  QLineEdit* text_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QCheckBox* case_ = nullptr;
  QRadioButton* methods_[3] = {};
};

}  // namespace mirl
