#include "lib/ruzirir/pop3_receiver.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/message_file_writer.h"
#include "lib/ruzirir/read_state.h"
#include "lib/ruzirir/session.h"

namespace ruzirir {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The host refused a command it does not know (as opposed to a broken connection).
bool IsErrReply(CURLcode code, const std::string& reply) {
  return code == CURLE_WEIRD_SERVER_REPLY && reply.rfind("-ERR", 0) == 0;
}

// Leaves the message file empty, so a caller that appends whatever the file holds
// appends nothing of a failed transfer.
void EmptyFile(const std::string& native_path) {
  if (std::FILE* file = std::fopen(native_path.c_str(), "wb")) std::fclose(file);
}

}  // namespace

Pop3Receiver::Pop3Receiver(const Session& session, std::string password, HostListener& listener)
    : session_(session), password_(std::move(password)), listener_(listener) {
  const Endpoint& pop = session_.address.pop;
  base_url_ = std::string(pop.security == Security::kTlsImplicit ? "pop3s://" : "pop3://") +
              UrlHost(pop.host) + ":" + std::to_string(pop.port) + "/";
  if (!curl_.valid()) return;
  curl_.Configure(pop, session_.profile.ca_file, session_.profile.timeout_seconds, session_.login,
                  password_);
  if (!session_.profile.pop_login_options.empty()) {
    curl_easy_setopt(curl_.get(), CURLOPT_LOGIN_OPTIONS,
                     session_.profile.pop_login_options.c_str());
  }
}

std::string Pop3Receiver::MailUrl(long number) const { return base_url_ + std::to_string(number); }

size_t Pop3Receiver::CollectText(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

size_t Pop3Receiver::WriteToFile(char* data, size_t size, size_t count, void* writer) {
  return static_cast<MessageFileWriter*>(writer)->Write({data, size * count}) ? size * count : 0;
}

int Pop3Receiver::OnTransferProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* receiver = static_cast<Pop3Receiver*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (now - receiver->last_progress_ < kProgressInterval) return 0;
  receiver->last_progress_ = now;
  return receiver->listener_.Progress(HostListener::Phase::kReceiving, receiver->mails_done_,
                                      receiver->mails_total_)
             ? 0
             : 1;
}

void Pop3Receiver::ReportFailure(CURLcode code) {
  listener_.ReportError(ConnectionFailureMessage(HostTask::kReceive, session_.address.pop.host,
                                                 code, curl_.error_text(code), curl_.last_reply()));
}

int Pop3Receiver::Fail(const std::string& native_path) {
  curl_.DropConnection();
  EmptyFile(native_path);
  return -1;
}

bool Pop3Receiver::ListMailbox() {
  if (!curl_.valid()) {
    ReportFailure(CURLE_FAILED_INIT);
    return false;
  }
  listener_.Progress(HostListener::Phase::kConnecting, 0, 0);
  std::string listing;
  CURL* curl = curl_.get();
  curl_easy_setopt(curl, CURLOPT_URL, base_url_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Pop3Receiver::CollectText);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "UIDL");
  CURLcode code = curl_.Perform();
  has_uidl_ = true;
  if (IsErrReply(code, curl_.last_reply())) {
    // No UIDL: number the mails by LIST (libcurl reconnects for it).
    has_uidl_ = false;
    listing.clear();
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    code = curl_.Perform();
  }
  if (code != CURLE_OK) {
    ReportFailure(code);
    return false;
  }
  logged_in_ = true;
  mails_.clear();
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    Mail mail;
    if (!(fields >> mail.number) || mail.number <= 0) continue;
    if (has_uidl_ && !(fields >> mail.uid)) continue;
    mails_.push_back(std::move(mail));
  }
  return true;
}

int Pop3Receiver::CountWaiting() {
  if (!ListMailbox()) return -1;
  if (!has_uidl_) return static_cast<int>(mails_.size());
  ReadState state(session_.profile.state_dir, session_.login, session_.address.pop.host);
  if (!state.Load()) {
    listener_.ReportError(ReadStateWriteMessage(state.path()));
    return -1;
  }
  int waiting = 0;
  for (const Mail& mail : mails_) waiting += state.Contains(mail.uid) ? 0 : 1;
  return waiting;
}

bool Pop3Receiver::Retrieve(long number, MessageFileWriter& writer,
                            const std::string& native_path) {
  CURL* curl = curl_.get();
  const std::string url = MailUrl(number);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Pop3Receiver::WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &writer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Pop3Receiver::OnTransferProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  CURLcode code = curl_.Perform();
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  // libcurl ends a mail at its "." line, but also, without an error, when the host
  // closes the connection halfway; only a connection still open proves the former.
  if (code == CURLE_OK && !curl_.ConnectionAlive()) code = CURLE_PARTIAL_FILE;
  if (code == CURLE_OK && writer.EndMessage()) return true;
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    listener_.ReportError(ReceiveCancelledMessage());
  } else if (code == CURLE_OK || code == CURLE_WRITE_ERROR) {
    listener_.ReportError(MailFileWriteMessage(native_path));
  } else {
    listener_.ReportError(ConnectionFailureMessage(HostTask::kReceive, session_.address.pop.host,
                                                   code, curl_.error_text(code),
                                                   curl_.last_reply()) +
                          NothingDeletedNote());
  }
  return false;
}

bool Pop3Receiver::SimpleCommand(const std::string& command, const std::string& url) {
  CURL* curl = curl_.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = curl_.Perform();
  if (code != CURLE_OK) ReportFailure(code);
  return code == CURLE_OK;
}

int Pop3Receiver::Transfer(const std::string& native_path, bool delete_after, int read_mode,
                           int* waiting_after) {
  if (!ListMailbox()) return Fail(native_path);
  if (!has_uidl_ && !delete_after) {
    // Without ids, mail left on the host would come again at every receive.
    listener_.ReportError(NoUidlMessage());
    return Fail(native_path);
  }
  ReadState state(session_.profile.state_dir, session_.login, session_.address.pop.host);
  if (has_uidl_ && !state.Load()) {
    listener_.ReportError(ReadStateWriteMessage(state.path()));
    return Fail(native_path);
  }

  std::vector<const Mail*> fetch;
  std::vector<long> remove;
  std::set<std::string> remaining;
  for (const Mail& mail : mails_) {
    const bool read = has_uidl_ && state.Contains(mail.uid);
    const bool wanted = !read || read_mode == kAlsoRead;
    if (wanted) fetch.push_back(&mail);
    if ((wanted && delete_after) || (read && read_mode == kDeleteReadFirst)) {
      remove.push_back(mail.number);
    } else if (has_uidl_) {
      remaining.insert(mail.uid);
    }
  }

  MessageFileWriter writer;
  if (!writer.Open(native_path)) {
    listener_.ReportError(MailFileWriteMessage(native_path));
    return Fail(native_path);
  }
  const long total = static_cast<long>(fetch.size());
  mails_total_ = total;
  for (long done = 0; done < total; ++done) {
    mails_done_ = done;
    last_progress_ = std::chrono::steady_clock::now();
    if (!listener_.Progress(HostListener::Phase::kReceiving, done, total)) {
      listener_.ReportError(ReceiveCancelledMessage());
      writer.Abandon();
      return Fail(native_path);
    }
    if (!Retrieve(fetch[static_cast<size_t>(done)]->number, writer, native_path)) {
      writer.Abandon();
      return Fail(native_path);
    }
  }
  listener_.Progress(HostListener::Phase::kReceiving, total, total);
  if (!writer.Commit()) {
    listener_.ReportError(MailFileWriteMessage(native_path));
    return Fail(native_path);
  }

  // The file is on disk: now the mails may count as received, and only then go.
  if (has_uidl_) {
    for (const Mail* mail : fetch) state.Add(mail->uid);
    // Ids are forgotten only once their mail is gone from the listing, never on the
    // strength of a DELE that may yet fail.
    std::set<std::string> on_host;
    for (const Mail& mail : mails_) on_host.insert(mail.uid);
    state.KeepOnly(on_host);
    if (!state.Save()) {
      listener_.ReportError(ReadStateWriteMessage(state.path()));
      return Fail(native_path);
    }
  }
  bool deleted = true;
  for (const long number : remove) {
    if (!SimpleCommand("DELE", MailUrl(number))) {
      deleted = false;
      break;
    }
  }
  // QUIT makes the deletions happen; when there are none, its failure costs nothing.
  if (deleted) deleted = SimpleCommand("QUIT", base_url_) || remove.empty();
  // After our QUIT the host has closed; without one, closing without it keeps every mail.
  curl_.DropConnection();
  if (!deleted) {
    // The mails stay on the host. Remembered by id they will not come again; without ids
    // they would, so the file is emptied rather than handing them over twice.
    if (!has_uidl_) {
      EmptyFile(native_path);
      return -1;
    }
  }

  if (waiting_after != nullptr) {
    int waiting = 0;
    if (has_uidl_) {
      for (const std::string& uid : remaining) waiting += state.Contains(uid) ? 0 : 1;
    } else if (!deleted) {
      waiting = static_cast<int>(mails_.size());
    }
    *waiting_after = waiting;
  }
  return static_cast<int>(total);
}

}  // namespace ruzirir
