/*
 * Wraps a message number and two integer arguments in a Qt event whose type is registered once, on
 * first use.
 */
#include "gui/app/window_message_event.h"

namespace mirl {

WindowMessageEvent::WindowMessageEvent(int message, qintptr wparam, qintptr lparam)
    : QEvent(EventType()), message_(message), wparam_(wparam), lparam_(lparam) {}

QEvent::Type WindowMessageEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace mirl
