// The run-time state of the connection with the mail host. Kept in Settings, never stored.
#pragma once

namespace mirl {

enum class ConnectionState {
  Offline = 0,      // no session
  Connected = 1,    // a session is open and idle
  Busy = 2,         // mail is being received, checked or sent over the session
  SendOffline = 3,  // a mail confirmed while offline goes into the outbox; back to Offline after
};

// Every state but Offline counts as online for the enabling rules and the status bar.
inline bool IsOnline(ConnectionState state) { return state != ConnectionState::Offline; }

}  // namespace mirl
