// The read-only body pane. A double click selects the blank-delimited word under the
// pointer (a link stays whole) and then asks for the link to be opened.
#pragma once

#include <QPlainTextEdit>

namespace mirl {

class BodyEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit BodyEdit(QWidget* parent = nullptr);

  // Keeps the text `pixels` from the left edge.
  void SetLeftMargin(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

  // Selects the word around character position `position` (blanks end a word).
  void SelectWordAt(int position);

 signals:
  void wordDoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace mirl
