// Draws the rows of the folder list: the folder icon at (1,1) and the name beside it, in
// the larger layout once the rows are taller than the small list font's.
#pragma once

#include <QStyledItemDelegate>

namespace mirl {

class FolderItemDelegate : public QStyledItemDelegate {
 public:
  explicit FolderItemDelegate(QObject* parent = nullptr);

  // Rows are the list font's pixel height + 1 high.
  void SetRowHeight(int height) { row_height_ = height; }
  int row_height() const { return row_height_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int row_height_ = 13;
};

}  // namespace mirl
