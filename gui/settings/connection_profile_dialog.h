// "接続の詳細": how the mail host is reached beyond its name. POP3 port, SMTP host and port,
// how the connection is secured, and the CA file that vouches for the host.
#pragma once

#include <QDialog>

#include "gui/settings/environment_values.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace mirl {

class Application;

class ConnectionProfileDialog : public QDialog {
  Q_OBJECT

 public:
  ConnectionProfileDialog(Application& app, QWidget* parent);

  void SetValues(const ConnectionProfileValues& values);
  ConnectionProfileValues Values() const;

  void accept() override;

 private:
  void SecurityChanged(int security);
  void BrowseCaFile();

  Application& app_;
  QSpinBox* pop3_port_;
  QLineEdit* smtp_server_;
  QSpinBox* smtp_port_;
  QComboBox* security_;
  QLineEdit* ca_file_;
  int shown_security_ = 0;
};

}  // namespace mirl
