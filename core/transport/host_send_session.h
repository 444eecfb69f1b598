// The send sequence of an open mail host session.
#pragma once

#include "core/transport/send_session.h"
#include "lib/ruzirir/ruzirir.h"

namespace mirl {

// X-Mailer of every mail sent: the product name, " [", the version, "]".
inline constexpr char kMailerText[] = "Mirl3 for Windows 32Bit [Version 2.21]";

class HostSendSession : public SendSession {
 public:
  // The listener must outlive this object; the session handle stays the caller's.
  HostSendSession(int session, ruzirir::HostListener& listener)
      : session_(session), listener_(listener) {}

  bool Begin() override { return ruzirir::SendBegin(session_, listener_) == 0; }
  bool Send(const ruzirir::SendRequest& request) override {
    return ruzirir::SendMail(session_, listener_, request, kMailerText) == 0;
  }
  void End() override { ruzirir::SendEnd(session_); }

 private:
  int session_;
  ruzirir::HostListener& listener_;
};

}  // namespace mirl
