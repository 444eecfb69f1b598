// A request one window posts to another: a message number with two integer arguments.
#pragma once

#include <QEvent>

namespace mirl {

class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(int message, qintptr wparam, qintptr lparam);

  static QEvent::Type EventType();

  int message() const { return message_; }
  qintptr wparam() const { return wparam_; }
  qintptr lparam() const { return lparam_; }

 private:
  int message_;
  qintptr wparam_;
  qintptr lparam_;
};

}  // namespace mirl
