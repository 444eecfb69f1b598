// Dialog 145: the signature files of the home directory, listed, shown, saved under a
// name and deleted.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace mirl {

class Application;

class SignatureDialog : public QDialog {
  Q_OBJECT

 public:
  SignatureDialog(Application& app, QWidget* parent);

 private:
  void Select(QListWidgetItem* current, QListWidgetItem* previous);
  void Load(const std::string& file_name);
  void Save();
  void Delete();
  // Makes `item` the list's current entry without loading it again.
  void SetCurrentQuietly(QListWidgetItem* item);
  QListWidgetItem* Find(const std::string& file_name) const;

  Application& app_;
  std::string home_dir_;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLineEdit* name_ = nullptr;
};

}  // namespace mirl
