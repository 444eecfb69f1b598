// The rows of the mail list pane, asked of the message model only for the rows the view
// draws: a folder of a hundred thousand mails costs no widget item per mail.
#pragma once

#include <QAbstractListModel>

namespace message {
class MailList;
}
namespace store {
class MailFolder;
}

namespace mirl {

class MailListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit MailListModel(QObject* parent = nullptr);

  // The list and folder the rows come from (null: no rows); the model is reset.
  void SetSource(message::MailList* list, store::MailFolder* folder);
  // The folder was opened, sorted or changed: every row is read afresh.
  void Reload();
  // The line of one row changed (a mark was set).
  void RowChanged(int row);
  // The row's mail was deleted from the folder.
  void RemoveRow(int row);
  void SetRowHeight(int height);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  message::MailList* list_ = nullptr;
  store::MailFolder* folder_ = nullptr;
  int count_ = 0;
  int row_height_ = 13;
};

}  // namespace mirl
