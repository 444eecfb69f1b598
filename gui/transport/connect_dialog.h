// The connect dialog: login name, password and whether to keep the password. On OK the
// stored password is rewritten (kept only when the box is checked and a password given).
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace mirl {

class Application;

class ConnectDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens with `login` and the stored password, if there is one.
  ConnectDialog(Application& app, const std::string& login, QWidget* parent);

  std::string Login() const;
  std::string Password() const;

  void accept() override;

 private:
  bool CheckLength(QLineEdit* edit, int max_bytes, const char* message);

  Application& app_;
  QLineEdit* login_;
  QLineEdit* password_;
  QCheckBox* keep_password_;
  QPushButton* ok_;
};

}  // namespace mirl
