// One SMTP connection for a SendBegin ... SendEnd sequence: logged in once, one MAIL
// transaction per SendMail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/ruzirir/ruzirir.h"

namespace ruzirir {

class CurlHandle;
struct Session;

class SmtpSender {
 public:
  SmtpSender(const Session& session, std::string password);
  ~SmtpSender();
  SmtpSender(const SmtpSender&) = delete;
  SmtpSender& operator=(const SmtpSender&) = delete;

  // Connects and logs in; false after reporting why.
  bool Begin(HostListener& listener);
  // Sends the wire form to the envelope's recipients; false after reporting why.
  bool Send(HostListener& listener, const std::string& from,
            const std::vector<std::string>& recipients, const std::string& wire);

 private:
  const Session& session_;
  std::string password_;
  std::unique_ptr<CurlHandle> curl_;
};

}  // namespace ruzirir
