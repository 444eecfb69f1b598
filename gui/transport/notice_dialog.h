// The post window's notification: how many new mails came, and the total since the
// notice opened; "読込(&R)" asks to receive them.
#pragma once

#include <QDialog>

class QLabel;

namespace mirl {

class NoticeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NoticeDialog(QWidget* parent = nullptr);

  // Texts as the program formatted them (already cut to their buffers).
  void SetTexts(const QString& new_mails, const QString& total);
  QString NewMailText() const;
  QString TotalText() const;
  // Centred on the desktop, on top and in the foreground.
  void ShowOnTop();

 signals:
  void okPressed();
  void receivePressed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* new_mails_;
  QLabel* total_;
};

}  // namespace mirl
