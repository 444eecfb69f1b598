// The editor's modeless find (1548) and replace (1549) dialogs. They start from the search
// state they are given and report what the user asked for; the editor runs the search.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace mirl {

class EditorFindDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Request { kFindNext, kReplaceOne, kReplaceAll };

  EditorFindDialog(bool replace, QWidget* parent);

  bool is_replace() const { return replace_; }
  void SetState(const QString& search, const QString& replacement, bool match_case, bool down);
  QString SearchText() const;
  QString ReplaceText() const;
  bool MatchCase() const;
  bool Down() const;

 signals:
  // The search text, replacement, match case and direction are read when this arrives.
  void requested(EditorFindDialog::Request request);

 private:
  void UpdateButtons();

  bool replace_;
  QLineEdit* search_ = nullptr;
  QLineEdit* replacement_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QList<QWidget*> need_text_;
};

}  // namespace mirl
