// One call's hold on a session: the session cannot be called into again, closed or have
// its send sequence ended underneath the call; what was asked meanwhile happens when the
// call returns.
#pragma once

#include "lib/ruzirir/ruzirir.h"
#include "lib/ruzirir/session.h"

namespace ruzirir {

class SessionLease {
 public:
  // Reports through the listener when the handle names no session or one that is busy.
  SessionLease(int handle, HostListener& listener);
  ~SessionLease();
  SessionLease(const SessionLease&) = delete;
  SessionLease& operator=(const SessionLease&) = delete;

  Session* get() const { return session_; }

 private:
  int handle_;
  Session* session_ = nullptr;
};

}  // namespace ruzirir
