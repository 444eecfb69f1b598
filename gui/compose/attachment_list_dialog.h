// Dialog 1550: the list of attached files, with browse, delete and close.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace mirl {

class Application;

class AttachmentListDialog : public QDialog {
  Q_OBJECT

 public:
  AttachmentListDialog(Application& app, QWidget* parent);

  void SetFiles(const QStringList& files);
  QStringList Files() const;

 private:
  void Browse();
  void DeleteSelected();

  Application& app_;
  QListWidget* list_ = nullptr;
};

}  // namespace mirl
