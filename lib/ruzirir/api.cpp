// The library's session operations: handles, and the calls that dispatch to the
// receiver, the sender and the fetcher.
#include "lib/ruzirir/ruzirir.h"
#include "lib/ruzirir/session_table.h"
#include "lib/ruzirir/smtp_sender.h"

namespace ruzirir {

int SessionOpen(const std::string& login, const std::string& password, const std::string& host,
                const ConnectionProfile& profile) {
  auto session = std::make_unique<Session>();
  if (!ParseHostAddress(host, profile, &session->address)) return -1;
  session->login = login;
  session->password = password;
  session->host_text = host;
  session->profile = profile;
  return SessionTable::Instance().Open(std::move(session));
}

int MailboxTransfer(int, HostListener&, const std::string&, bool, int, int*) { return -1; }
int DataFileFetch(int, HostListener&, const std::string&, const std::string&) { return -1; }
int SendBegin(int, HostListener&) { return -1; }
int SendMail(int, HostListener&, const SendRequest&, const std::string&) { return -1; }
void SendEnd(int handle) {
  if (Session* session = SessionTable::Instance().Find(handle)) session->sender.reset();
}
void SessionClose(int handle) { SessionTable::Instance().Close(handle); }
bool BuildWireMessage(const SendRequest&, const WireContext&, std::string*, std::string* error) {
  *error = "not yet";
  return false;
}

}  // namespace ruzirir
