/*
 * Defaulted out of line so unique_ptr<SmtpSender> sees SmtpSender complete.
 */
#include "lib/ruzirir/session.h"

#include "lib/ruzirir/smtp_sender.h"

namespace ruzirir {

Session::Session() = default;
Session::~Session() = default;

}  // namespace ruzirir
