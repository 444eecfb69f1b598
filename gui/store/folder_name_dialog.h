// Dialogs 131 (new folder) and 132 (rename folder): a folder name of at most 128 bytes;
// a longer one is refused with a message and the dialog stays open.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace mirl {

class Application;

class FolderNameDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kNewFolderDialogId = 131;
  static constexpr int kRenameFolderDialogId = 132;

  // A new-folder dialog; with `old_name` (CP932) the rename dialog showing it.
  FolderNameDialog(Application& app, QWidget* parent, const std::string* old_name = nullptr);

  // The name entered, CP932.
  std::string Name() const;

  void accept() override;

 private:
  Application& app_;
  QLineEdit* name_ = nullptr;
};

}  // namespace mirl
