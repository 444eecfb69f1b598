// Dialog 1556: whether mail is written in an external editor, which program that is, and
// how the end of its editing is noticed.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mirl {

class Application;

struct ExternalEditorValues {
  bool use_external = false;  // UseExtEditor
  QString editor;             // Editor: the program, with arguments when it needs them
  bool manual_end = false;    // EdtAutoChk 1: the user says when editing has ended
};

class ExternalEditorDialog : public QDialog {
  Q_OBJECT

 public:
  ExternalEditorDialog(Application& app, QWidget* parent);

  void SetValues(const ExternalEditorValues& values);
  ExternalEditorValues Values() const;

  // With the external editor chosen, OK needs a program to start.
  void accept() override;

 private:
  void Browse();
  void UpdateEnabled();

  Application& app_;
  QCheckBox* use_external_ = nullptr;
  QLineEdit* editor_ = nullptr;
  QPushButton* browse_ = nullptr;
  QGroupBox* end_group_ = nullptr;
  QRadioButton* auto_end_ = nullptr;
  QRadioButton* manual_end_ = nullptr;
};

// The editor setting for a chosen program file: quoted when blanks, quotes or backslashes
// in the path would otherwise split it into a program and arguments.
QString ProgramCommand(const QString& path);

}  // namespace mirl
