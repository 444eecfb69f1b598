// One session with the mail host: who logs in where, and the SMTP connection of a
// SendBegin ... SendEnd sequence.
#pragma once

#include <memory>
#include <string>

#include "lib/ruzirir/host_address.h"
#include "lib/ruzirir/ruzirir.h"

namespace ruzirir {

class SmtpSender;

struct Session {
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string login;
  std::string password;   // empty: the remembered password of this login and host
  std::string host_text;  // as given, the key of the remembered password
  HostAddress address;
  ConnectionProfile profile;
  std::unique_ptr<SmtpSender> sender;  // between SendBegin and SendEnd

  // A call is running on the session. The caller's progress handler may run other code
  // meanwhile; closing the session or ending the send sequence then waits for the call.
  bool busy = false;
  bool close_pending = false;
  bool send_end_pending = false;
};

}  // namespace ruzirir
