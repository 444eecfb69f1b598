// Dialog 1544: the browser that opens links from the body pane.
#pragma once

#include <QDialog>

class QLineEdit;

namespace mirl {

class Application;

class BrowserDialog : public QDialog {
  Q_OBJECT

 public:
  BrowserDialog(Application& app, QWidget* parent);

  void SetPath(const QString& path);
  QString Path() const;

 private:
  void Browse();

  Application& app_;
  QLineEdit* path_ = nullptr;
};

}  // namespace mirl
