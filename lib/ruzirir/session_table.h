// The open sessions by handle, and the passwords of successful logins (memory only).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "lib/ruzirir/session.h"

namespace ruzirir {

class SessionTable {
 public:
  static SessionTable& Instance();

  int Open(std::unique_ptr<Session> session);
  Session* Find(int handle);
  // Closes the session, or marks it to be closed when the call running on it returns.
  void Close(int handle);
  // False when a session was still busy and stays until its call returns.
  bool CloseAll();

  // The password to log in with: the session's own, else the one remembered for its
  // login and host.
  std::string PasswordFor(const Session& session) const;
  // Called after the host accepted a login, so that sessions opened later without a
  // password (the send editor's) can log in too.
  void RememberLogin(const Session& session, const std::string& password);

 private:
  std::map<int, std::unique_ptr<Session>> sessions_;
  std::map<std::pair<std::string, std::string>, std::string> passwords_;
  int next_handle_ = 1;
};

}  // namespace ruzirir
