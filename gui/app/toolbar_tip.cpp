/*
 * Shows a delayed pop-up tip for toolbar buttons without using Qt's own tool tips. The event
 * filter, installed on the owner, on each watched toolbar and on the whole application, turns
 * pointer moves into PointerMoved, which arms a single-shot timer for the action under the
 * pointer. Any press, key or wheel in the meantime cancels it. When the timer fires, ShowPending
 * builds a TipWindow from the action's prompt. Hide clears the pending action, the current action
 * and the pop-up together.
 */
#include "gui/app/toolbar_tip.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QToolBar>
#include <QToolButton>

#include "gui/app/command_prompts.h"

namespace mirl {
namespace {

const QColor kTipBackground(255, 255, 232);
constexpr int kTipBelowPointer = 20;

// The bordered pop-up; it never takes the activation.
class TipWindow : public QWidget {
 public:
  TipWindow(const QString& text, const QFont& font)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), text_(text) {
    setObjectName(QStringLiteral("toolbar_tip"));
    // Showing without activation keeps the owner active, which PointerMoved requires and whose
    // loss hides the tip.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(font);
    const QFontMetrics metrics(font);
    // The box fits the text plus padding; for example, a 100-pixel text with 7-pixel average
    // characters and 14-pixel lines gives 110 by 19.
    resize(metrics.horizontalAdvance(text) + metrics.averageCharWidth() + 3, metrics.height() + 5);
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kTipBackground);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so that the right and bottom edges of the border fall
    // inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics metrics(font());
    painter.drawText(3, 2 + metrics.ascent(), text_);
  }

 private:
  QString text_;
};

}  // namespace

ToolbarTip::ToolbarTip(QWidget* owner, const QFont& font)
    : QObject(owner), owner_(owner), font_(font) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &ToolbarTip::ShowPending);
  owner_->installEventFilter(this);
  // Any input before the tip shows cancels it.
  qApp->installEventFilter(this);
}

ToolbarTip::~ToolbarTip() { qApp->removeEventFilter(this); }

void ToolbarTip::Watch(QToolBar* toolbar) {
  toolbar->setMouseTracking(true);
  // Only children that exist now get mouse tracking; buttons added to the toolbar later send no
  // moves unless a button is held.
  for (QWidget* child : toolbar->findChildren<QWidget*>()) child->setMouseTracking(true);
  toolbar->installEventFilter(this);
}

QString ToolbarTip::TipText(const QString& prompt) {
  const qsizetype at = prompt.indexOf(u'\n');
  return at < 0 ? prompt : prompt.mid(at + 1);
}

QWidget* ToolbarTip::ShownTip() const { return tip_ && tip_->isVisible() ? tip_.get() : nullptr; }

void ToolbarTip::Hide() {
  timer_.stop();
  pending_ = nullptr;
  current_ = nullptr;
  tip_.reset();
}

bool ToolbarTip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* move = static_cast<QMouseEvent*>(event);
      QWidget* widget = qobject_cast<QWidget*>(watched);
      QToolBar* toolbar = nullptr;
      // The walk up the parents stops at the owner, so only a toolbar inside the owner counts, and
      // a button over it resolves to that toolbar.
      for (QObject* o = watched; o != nullptr && toolbar == nullptr; o = o->parent()) {
        toolbar = qobject_cast<QToolBar*>(o);
        if (o == owner_) break;
      }
      if (toolbar == nullptr || widget == nullptr) {
        if (current_ || pending_) Hide();
        break;
      }
      // The point is mapped into the toolbar's coordinates because the watched object may be a
      // child button.
      PointerMoved(toolbar, toolbar->mapFromGlobal(move->globalPosition().toPoint()),
                   move->buttons() != Qt::NoButton);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      if (timer_.isActive()) {
        timer_.stop();
        // current_ is kept, so after a key press the tip of that button stays off until the
        // pointer reaches another action.
        pending_ = nullptr;
      }
      if (event->type() == QEvent::MouseButtonPress && tip_) tip_.reset();
      break;
    case QEvent::ToolTip:
      // The watched toolbars draw their own tips.
      if (auto* button = qobject_cast<QToolButton*>(watched);
          button != nullptr && qobject_cast<QToolBar*>(button->parentWidget()) != nullptr) {
        // Swallowing Qt's tool tip event stops a second tip from appearing over this one.
        return true;
      }
      break;
    case QEvent::Leave:
      if (qobject_cast<QToolBar*>(watched) != nullptr) Hide();
      break;
    case QEvent::WindowDeactivate:
      if (watched == owner_) Hide();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void ToolbarTip::PointerMoved(QToolBar* toolbar, const QPoint& local, bool button_held) {
  auto* button = qobject_cast<QToolButton*>(toolbar->childAt(local));
  QAction* action = button != nullptr ? button->defaultAction() : nullptr;
  if (button_held || action == nullptr || action->isSeparator() || !owner_->isActiveWindow()) {
    Hide();
    return;
  }
  // Moves within the same button leave the running timer alone.
  if (action == current_) return;
  Hide();
  current_ = action;
  pending_ = action;
  pending_position_ = toolbar->mapToGlobal(local);
  // Shown when the clock's current second has passed.
  timer_.start(1000 - QTime::currentTime().msec());
}

void ToolbarTip::ShowPending() {
  // The QPointer is null here if the tip was cancelled or the action was destroyed.
  if (!pending_) return;
  QString prompt = pending_->property(kPromptProperty).toString();
  if (prompt.isEmpty()) prompt = pending_->text();
  auto tip = std::make_unique<TipWindow>(TipText(prompt), font_);
  tip->move(pending_position_ + QPoint(0, kTipBelowPointer));
  tip->show();
  tip_ = std::move(tip);
  // current_ stays set, so the tip remains while the pointer rests on the same button.
  pending_ = nullptr;
}

}  // namespace mirl
