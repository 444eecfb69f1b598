#include "lib/ruzirir/smtp_sender.h"

#include "lib/ruzirir/curl_handle.h"
#include "lib/ruzirir/session.h"

namespace ruzirir {

SmtpSender::SmtpSender(const Session& session, std::string password)
    : session_(session), password_(std::move(password)), curl_(std::make_unique<CurlHandle>()) {}

SmtpSender::~SmtpSender() = default;

}  // namespace ruzirir
