// Dialog 116 "ﾊﾞｲﾅﾘﾒｰﾙ送信": To, Cc, Subject, Bcc and Reply-To of a file sent as a binary
// mail. OK checks the lengths and the To, then moves the connection state on: offline to
// SendOffline (the mail will wait in the outbox), connected to Busy (it goes now); while a
// transfer runs the dialog stays.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace mirl {

class Application;

class BinaryMailDialog : public QDialog {
  Q_OBJECT

 public:
  // `subject` (CP932) is the file's name.
  BinaryMailDialog(Application& app, const std::string& subject, QWidget* parent);

  // CP932 texts of the fields.
  std::string To() const;
  std::string Cc() const;
  std::string Subject() const;
  std::string Bcc() const;
  std::string ReplyTo() const;

  void accept() override;

 private:
  Application& app_;
  QLineEdit* to_;
  QLineEdit* cc_;
  QLineEdit* subject_;
  QLineEdit* bcc_;
  QLineEdit* reply_to_;
};

}  // namespace mirl
