/*
 * Fills a main window's status bar with a stretching message label and four sunken permanent panes
 * for connection, CAPS, NUM and SCRL, all in the given font. The object then only keeps pointers
 * to those labels and updates their texts. The lock panes show their state only as enabled or
 * disabled, start disabled, and toggle on key presses reported by the window.
 */
#include "gui/app/window_status_bar.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "gui/app/app_resources.h"

namespace mirl {

WindowStatusBar::WindowStatusBar(QMainWindow& window, const QFont& font) {
  QStatusBar* bar = window.statusBar();
  bar->setFont(font);
  message_ = new QLabel(QString::fromUtf8(kStrReady));
  message_->setObjectName(QStringLiteral("status_message"));
  bar->addWidget(message_, 1);
  auto add_pane = [bar](const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    // Each pane is as wide as its first text plus 10 pixels, so a 30-pixel label gives a 40-pixel
    // pane.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 10);
    bar->addPermanentWidget(label);
    return label;
  };
  connection_ = add_pane("status_connection", kStatusNoConnect);
  caps_ = add_pane("status_caps", kStatusCaps);
  num_ = add_pane("status_num", kStatusNum);
  scroll_ = add_pane("status_scroll", kStatusScroll);
  // The lock panes start as off, because only the presses the window sees can move them.
  for (QLabel* label : {caps_, num_, scroll_}) label->setEnabled(false);
}

void WindowStatusBar::SetText(const QString& text) { message_->setText(text); }

QString WindowStatusBar::Text() const { return message_->text(); }

void WindowStatusBar::SetOnline(bool online) {
  connection_->setText(QString::fromUtf8(online ? kStatusConnected : kStatusNoConnect));
}

void WindowStatusBar::LockKeyPressed(const QKeyEvent& event) {
  QLabel* label = event.key() == Qt::Key_CapsLock     ? caps_
                  : event.key() == Qt::Key_NumLock    ? num_
                  : event.key() == Qt::Key_ScrollLock ? scroll_
                                                      : nullptr;
  // Auto-repeats are skipped, so holding a lock key toggles its pane once; any other key changes
  // nothing.
  if (label != nullptr && !event.isAutoRepeat()) label->setEnabled(!label->isEnabled());
}

}  // namespace mirl
