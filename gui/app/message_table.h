// A window's table of message handlers. Messages arrive posted (WindowMessageEvent, handled
// in the window's event()) or sent (Send, handled at once).
#pragma once

#include <QtGlobal>
#include <functional>
#include <unordered_map>

class QEvent;
class QObject;

namespace mirl {

class MessageTable {
 public:
  using Handler = std::function<void(qintptr wparam, qintptr lparam)>;

  // Replaces the handler the message had.
  void Register(int message, Handler handler);
  bool Has(int message) const;
  // Runs the handler now; false when the message has none.
  bool Send(int message, qintptr wparam = 0, qintptr lparam = 0) const;
  // For a window's event(): dispatches a WindowMessageEvent and returns true, or returns
  // false for every other event.
  bool HandleEvent(QEvent* event) const;

  // Queues the message for target; it runs when the event loop reaches it.
  static void Post(QObject* target, int message, qintptr wparam = 0, qintptr lparam = 0);

 private:
  std::unordered_map<int, Handler> handlers_;
};

}  // namespace mirl
