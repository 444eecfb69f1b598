/*
 * Paints each folder row itself rather than with the style's item drawing: background, one of four
 * cached folder icons picked by row size and selection, the name, and a focus frame. Row height
 * alone selects the small or large layout, which sets both the icon and where the text starts.
 * sizeHint ignores the item and returns the fixed row_height_.
 */
#include "gui/app/folder_item_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "gui/app/toolbar_images.h"

namespace mirl {
namespace {

// Rows taller than this use the large layout.
constexpr int kSmallLayoutMaxHeight = 13;
constexpr int kSmallTextX = 20;
constexpr int kLargeTextX = 22;

}  // namespace

FolderItemDelegate::FolderItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void FolderItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  // A row of 14 pixels or more uses the large icon and starts its text at 22 pixels; a row of 13
  // or fewer starts it at 20.
  const bool large = option.rect.height() > kSmallLayoutMaxHeight;
  const QPalette& palette = option.palette;
  painter->save();
  // The whole row is filled first, since none of the style's item background is drawn.
  painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
  const QRect& r = option.rect;
  // The four icons are drawn once.
  static const QPixmap icons[2][2] = {{FolderIcon(false, false), FolderIcon(false, true)},
                                      {FolderIcon(true, false), FolderIcon(true, true)}};
  // The icon sits 1 pixel in from the row's top-left corner.
  painter->drawPixmap(r.left() + 1, r.top() + 1, icons[large ? 1 : 0][selected ? 1 : 0]);
  painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
  painter->setFont(option.font);
  const int text_x = r.left() + (large ? kLargeTextX : kSmallTextX);
  // Text runs from text_x to the row's right edge, one pixel below the top, on a single line
  // centred vertically.
  const QRect text_rect(text_x, r.top() + 1, r.right() - text_x, r.height() - 1);
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    QStyleOptionFocusRect focus;
    focus.rect = r;
    focus.state = option.state;
    // The focus frame is given the fill colour behind it.
    focus.backgroundColor = selected ? palette.highlight().color() : palette.base().color();
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
  }
  // Restores the pen, font and other painter state so later drawing by the view is unaffected.
  painter->restore();
}

// The width is 1, and every row gets row_height_ whatever the option or index.
QSize FolderItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(1, row_height_);
}

}  // namespace mirl
