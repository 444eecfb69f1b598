// The toolbars' own tips: the tip of a button appears once the clock's current second has
// passed with the pointer resting on it and no input meanwhile, below the pointer in a
// pale yellow box; moving off, pressing a button or leaving the window hides it.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <memory>

class QAction;
class QToolBar;
class QWidget;

namespace mirl {

class ToolbarTip : public QObject {
  Q_OBJECT

 public:
  // `owner` is the main window; its loss of activation hides the tip.
  ToolbarTip(QWidget* owner, const QFont& font);
  ~ToolbarTip() override;

  void Watch(QToolBar* toolbar);
  void Hide();
  // The tip text of a command prompt: what follows its first line break, else all of it.
  static QString TipText(const QString& prompt);
  // The pop-up while it is shown; null otherwise.
  QWidget* ShownTip() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PointerMoved(QToolBar* toolbar, const QPoint& local, bool button_held);
  void ShowPending();

  QWidget* owner_;
  QFont font_;
  QTimer timer_;
  QPointer<QAction> pending_;
  QPointer<QAction> current_;
  QPoint pending_position_;
  std::unique_ptr<QWidget> tip_;
};

}  // namespace mirl
