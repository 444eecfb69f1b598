// The library's session operations: handles, and the calls that hand over to the
// receiver and the sender.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

#include "lib/platform/file_name.h"
#include "lib/ruzirir/address_list.h"
#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/pop3_receiver.h"
#include "lib/ruzirir/ruzirir.h"
#include "lib/ruzirir/session_lease.h"
#include "lib/ruzirir/session_table.h"
#include "lib/ruzirir/smtp_sender.h"

namespace ruzirir {
namespace {

std::string DomainOf(const std::string& address) {
  const size_t at = address.rfind('@');
  if (at != std::string::npos && at + 1 < address.size()) return address.substr(at + 1);
  // The buffer is zeroed and one byte is kept back, so the name stays terminated even when
  // gethostname cuts it short.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
  return "localhost";
}

WireContext MakeContext(const SendRequest& request, const std::string& mailer) {
  WireContext context;
  context.date = std::time(nullptr);
  std::tm local{};
  localtime_r(&context.date, &local);
  // tm_gmtoff is in seconds east of UTC, so nine hours ahead gives 540 minutes.
  context.utc_offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
  std::random_device random;
  char unique[64];
  // The time in hex and two random 32-bit words; the same text begins the Message-ID and seeds the
  // MIME boundaries.
  std::snprintf(unique, sizeof unique, "%lx.%08x%08x", static_cast<unsigned long>(context.date),
                random(), random());
  context.message_id = std::string(unique) + ".mirl3@" + DomainOf(request.from_address);
  context.boundary_seed = unique;
  context.mailer = mailer;
  return context;
}

}  // namespace

int SessionOpen(const std::string& login, const std::string& password, const std::string& host,
                const ConnectionProfile& profile) {
  auto session = std::make_unique<Session>();
  if (!ParseHostAddress(host, profile, &session->address)) return -1;
  session->login = login;
  session->password = password;
  session->host_text = host;
  session->profile = profile;
  // A CA file from the profile takes precedence; the environment variable is only read when none
  // was given.
  if (session->profile.ca_file.empty()) {
    if (const char* ca_file = std::getenv("MIRL3_CA_FILE"); ca_file != nullptr) {
      session->profile.ca_file = ca_file;
    }
  }
  // The handle comes from the session table; a host text that cannot be parsed gives -1 before any
  // session is stored.
  return SessionTable::Instance().Open(std::move(session));
}

int MailboxTransfer(int handle, HostListener& listener, const std::string& path, bool delete_after,
                    int read_mode, int* waiting_after) {
  // When the lease yields no session, -1 is returned without contacting the host.
  const SessionLease lease(handle, listener);
  Session* session = lease.get();
  if (session == nullptr) return -1;
  try {
    const std::string password = SessionTable::Instance().PasswordFor(*session);
    Pop3Receiver receiver(*session, password, listener);
    // An empty path only counts the waiting mails; otherwise the mails are transferred into the
    // file at that path.
    const int result = path.empty() ? receiver.CountWaiting()
                                    : receiver.Transfer(platform::NativePath(path), delete_after,
                                                        read_mode, waiting_after);
    // The login is remembered as soon as the host accepted it, even when the transfer after it
    // failed.
    if (receiver.logged_in()) SessionTable::Instance().RememberLogin(*session, password);
    return result;
  } catch (const std::bad_alloc&) {
    // The receiver handles its own; this is what is left around it.
    listener.ReportError(OutOfMemoryMessage());
    return -1;
  }
}

int SendBegin(int handle, HostListener& listener) {
  const SessionLease lease(handle, listener);
  Session* session = lease.get();
  if (session == nullptr) return -1;
  const std::string password = SessionTable::Instance().PasswordFor(*session);
  // The sender stays on the session so that later SendMail calls reuse its connection; after a
  // failed Begin it is dropped, so SendMail reports that sending was not begun.
  session->sender = std::make_unique<SmtpSender>(*session, password);
  if (!session->sender->Begin(listener)) {
    session->sender.reset();
    return -1;
  }
  SessionTable::Instance().RememberLogin(*session, password);
  return 0;
}

int SendMail(int handle, HostListener& listener, const SendRequest& request,
             const std::string& mailer) {
  const SessionLease lease(handle, listener);
  Session* session = lease.get();
  if (session == nullptr) return -1;
  if (session->sender == nullptr) {
    listener.ReportError(SendNotBegunMessage());
    return -1;
  }
  std::string wire;
  std::string error;
  if (!BuildWireMessage(request, MakeContext(request, mailer), &wire, &error)) {
    listener.ReportError(error);
    return -1;
  }
  std::vector<std::string> recipients;
  // Envelope recipients come from To, Cc and Bcc alike, each list split into items and reduced to
  // bare addresses; items with no address are skipped.
  for (const std::string* list : {&request.to, &request.cc, &request.bcc}) {
    for (const std::string& item : SplitAddressList(*list)) {
      if (std::string address = EnvelopeAddress(item); !address.empty()) {
        recipients.push_back(std::move(address));
      }
    }
  }
  if (recipients.empty()) {
    listener.ReportError(NoRecipientMessage());
    return -1;
  }
  // Without a from address the session's login is used as the envelope sender.
  const std::string from = request.from_address.empty() ? session->login : request.from_address;
  return session->sender->Send(listener, EnvelopeAddress(from), recipients, wire) ? 0 : -1;
}

void SendEnd(int handle) {
  Session* session = SessionTable::Instance().Find(handle);
  if (session == nullptr) return;
  // While another call holds the session, only the flag is set, so the sender is not destroyed
  // under the call using it.
  if (session->busy) {
    session->send_end_pending = true;
  } else {
    session->sender.reset();
  }
}

void SessionClose(int handle) { SessionTable::Instance().Close(handle); }

}  // namespace ruzirir
