/*
 * Takes a session for one call by setting its busy flag, and on release clears the flag and
 * carries out any send end or close that was asked for meanwhile.
 */
#include "lib/ruzirir/session_lease.h"

#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/session_table.h"
#include "lib/ruzirir/smtp_sender.h"

namespace ruzirir {

SessionLease::SessionLease(int handle, HostListener& listener) : handle_(handle) {
  Session* session = SessionTable::Instance().Find(handle);
  if (session == nullptr) {
    listener.ReportError(UnknownSessionMessage());
  } else if (session->busy) {
    listener.ReportError(SessionBusyMessage());
  } else {
    session->busy = true;
    session_ = session;
  }
}

SessionLease::~SessionLease() {
  // A lease that failed holds nothing and must not clear another call's busy flag.
  if (session_ == nullptr) return;
  session_->busy = false;
  if (session_->send_end_pending) {
    session_->send_end_pending = false;
    session_->sender.reset();
  }
  if (session_->close_pending) SessionTable::Instance().Close(handle_);
}

}  // namespace ruzirir
