/*
 * Presents a folder's mails as list rows without storing them. Only the row count is kept here,
 * and each line is fetched from the mail list and converted from CP932 when the view asks for it.
 * Callers must call Reload, RowChanged or RemoveRow whenever the folder changes, because count_ is
 * refreshed nowhere else.
 */
#include "gui/app/mail_list_model.h"

#include <QSize>

#include "core/message/mail_list.h"
#include "core/store/mail_folder.h"
#include "gui/app/cp932_text.h"

namespace mirl {

MailListModel::MailListModel(QObject* parent) : QAbstractListModel(parent) {}

void MailListModel::SetSource(message::MailList* list, store::MailFolder* folder) {
  list_ = list;
  folder_ = folder;
  Reload();
}

void MailListModel::Reload() {
  beginResetModel();
  // Rows exist only when both sources are set. The count comes from the folder, while the lines
  // come from the list.
  count_ = folder_ != nullptr && list_ != nullptr ? folder_->GetCount() : 0;
  endResetModel();
}

void MailListModel::RowChanged(int row) {
  if (row < 0 || row >= count_) return;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void MailListModel::RemoveRow(int row) {
  if (row < 0 || row >= count_) return;
  beginRemoveRows(QModelIndex(), row, row);
  --count_;
  endRemoveRows();
}

void MailListModel::SetRowHeight(int height) {
  row_height_ = height;
  // Every row's size hint changes at once. layoutChanged then makes the view recompute its single
  // uniform row height.
  if (count_ > 0) emit dataChanged(index(0), index(count_ - 1), {Qt::SizeHintRole});
  emit layoutChanged();
}

int MailListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant MailListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_ || list_ == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
      return FromCp932(list_->GetListLine(index.row()));
    case Qt::SizeHintRole:
      // The width of 1 is a placeholder. Only the height matters: the list font's pixel height
      // plus one, as SetRowHeight set it.
      return QSize(1, row_height_);
    default:
      return {};
  }
}

}  // namespace mirl
