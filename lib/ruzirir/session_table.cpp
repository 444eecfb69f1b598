/*
 * Keeps a process-wide map from handles to owned sessions, and an in-memory map of passwords keyed
 * by login and host text. Close and CloseAll erase idle sessions at once and only mark busy ones
 * with close_pending, which the SessionLease destructor acts on when the call returns.
 */
#include "lib/ruzirir/session_table.h"

#include "lib/ruzirir/smtp_sender.h"

namespace ruzirir {

SessionTable& SessionTable::Instance() {
  static SessionTable table;
  return table;
}

int SessionTable::Open(std::unique_ptr<Session> session) {
  const int handle = next_handle_++;
  if (next_handle_ <= 0) next_handle_ = 1;  // a handle is never negative
  sessions_[handle] = std::move(session);
  return handle;
}

Session* SessionTable::Find(int handle) {
  const auto it = sessions_.find(handle);
  return it == sessions_.end() ? nullptr : it->second.get();
}

void SessionTable::Close(int handle) {
  const auto it = sessions_.find(handle);
  if (it == sessions_.end()) return;
  if (it->second->busy) {
    it->second->close_pending = true;
  } else {
    sessions_.erase(it);
  }
}

bool SessionTable::CloseAll() {
  bool all = true;
  // Erases each idle session and marks each busy one; for example, one busy session among three
  // leaves one entry and returns false.
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->second->busy) {
      it->second->close_pending = true;
      all = false;
      ++it;
    } else {
      it = sessions_.erase(it);
    }
  }
  return all;
}

std::string SessionTable::PasswordFor(const Session& session) const {
  if (!session.password.empty()) return session.password;
  const auto it = passwords_.find({session.login, session.host_text});
  return it == passwords_.end() ? std::string() : it->second;
}

void SessionTable::RememberLogin(const Session& session, const std::string& password) {
  // An empty password is never stored, so it cannot overwrite one already remembered.
  if (!password.empty()) passwords_[{session.login, session.host_text}] = password;
}

}  // namespace ruzirir
