// What the sending code needs of a mail host session: one SMTP sequence, begun once, one
// mail per call, ended once. Behind an interface so that the order of sending and removing
// can be exercised without a host.
#pragma once

#include "lib/ruzirir/ruzirir.h"

namespace mirl {

class SendSession {
 public:
  virtual ~SendSession() = default;
  // Connects and logs in; false after the failure was reported.
  virtual bool Begin() = 0;
  // True only once the host has accepted the mail for every recipient.
  virtual bool Send(const ruzirir::SendRequest& request) = 0;
  virtual void End() = 0;
};

}  // namespace mirl
