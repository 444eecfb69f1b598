/*
 * Keeps one handler per message number. Send runs a handler at once, while Post queues a
 * WindowMessageEvent that HandleEvent later unpacks and passes to Send.
 */
#include "gui/app/message_table.h"

#include <QCoreApplication>
#include <utility>

#include "gui/app/window_message_event.h"

namespace mirl {

void MessageTable::Register(int message, Handler handler) {
  handlers_[message] = std::move(handler);
}

bool MessageTable::Has(int message) const {
  const auto found = handlers_.find(message);
  // An entry holding an empty Handler counts as no handler.
  return found != handlers_.end() && found->second;
}

bool MessageTable::Send(int message, qintptr wparam, qintptr lparam) const {
  const auto found = handlers_.find(message);
  if (found == handlers_.end() || !found->second) return false;
  // A copy: the handler may re-register its own message while it runs.
  const Handler handler = found->second;
  handler(wparam, lparam);
  return true;
}

bool MessageTable::HandleEvent(QEvent* event) const {
  if (event->type() != WindowMessageEvent::EventType()) return false;
  const auto* message = static_cast<const WindowMessageEvent*>(event);
  // The event counts as handled even when no handler is registered for its message.
  Send(message->message(), message->wparam(), message->lparam());
  return true;
}

void MessageTable::Post(QObject* target, int message, qintptr wparam, qintptr lparam) {
  // Qt takes ownership of the heap-allocated event and deletes it after delivery.
  QCoreApplication::postEvent(target, new WindowMessageEvent(message, wparam, lparam));
}

}  // namespace mirl
