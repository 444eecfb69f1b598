// The environment settings dialog: mail host, home directory, directory database and mail
// options. OK runs the checks in a fixed order; the first that fails is reported, gets
// the focus, and the dialog stays open.
#pragma once

#include <QDialog>

#include "gui/settings/environment_values.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace mirl {

class Application;

class EnvironmentDialog : public QDialog {
  Q_OBJECT

 public:
  EnvironmentDialog(Application& app, QWidget* parent);

  void SetValues(const EnvironmentValues& values);
  // The fields as they stand; the interval is the one last accepted by OK.
  EnvironmentValues Values() const;
  QString HomeDirText() const;

  void accept() override;

 private:
  bool CheckInterval();
  // False, with the message shown and the focus on the edit, when its CP932 text is longer
  // than max_bytes.
  bool CheckCharacters(QLineEdit* edit, const char* field);
  bool CheckLength(QLineEdit* edit, std::size_t max_bytes, const char* message);
  void Reject(QLineEdit* edit, const QString& message);
  void EditConnectionProfile();

  Application& app_;
  QLineEdit* server_;
  QLineEdit* user_name_;
  QLineEdit* home_dir_;
  QLineEdit* data_base_;
  QCheckBox* use_local_;
  QLineEdit* mail_adr_;
  QLineEdit* real_user_name_;
  QRadioButton* code_buttons_[3];
  QLineEdit* check_interval_;
  QCheckBox* post_top_;
  QCheckBox* mail_del_;
  QCheckBox* mail_read_;
  int accepted_interval_ = 0;
  ConnectionProfileValues profile_;
};

}  // namespace mirl
