/*
 * Turns a left double click in the plain-text body pane into a selection of the blank-delimited
 * word under the pointer, then emits wordDoubleClicked so a listener can act on that selection.
 */
#include "gui/app/body_edit.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace mirl {

BodyEdit::BodyEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void BodyEdit::SelectWordAt(int position) {
  QTextCursor cursor(document());
  cursor.setPosition(position);
  const QTextBlock block = cursor.block();
  const QString text = block.text();
  const int at = position - block.position();
  int start = at;
  int end = at;
  while (start > 0 && !text.at(start - 1).isSpace()) --start;
  while (end < text.size() && !text.at(end).isSpace()) ++end;
  cursor.setPosition(block.position() + start);
  cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void BodyEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // Other buttons keep the standard double-click behaviour.
  if (event->button() != Qt::LeftButton) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    return;
  }
  SelectWordAt(cursorForPosition(event->position().toPoint()).position());
  event->accept();
  emit wordDoubleClicked();
}

}  // namespace mirl
