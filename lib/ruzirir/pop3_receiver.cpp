#include "lib/ruzirir/pop3_receiver.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <set>
#include <string_view>

#include "lib/platform/atomic_file.h"
#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/message_file_writer.h"
#include "lib/ruzirir/read_state.h"
#include "lib/ruzirir/session.h"

namespace ruzirir {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// The goodbye is short; a host that keeps silent after it is not waited for long.
constexpr long kQuitSeconds = 5;
// How far past its announced size a mail may grow: hosts count line ends and the
// terminating line differently, but never by this much.
constexpr long long kAnnouncedSizeSlack = 1 << 20;
// At most this many left-on-host mails are named in one report.
constexpr size_t kMaxNamedMails = 20;

// The host refused a command it does not know (as opposed to a broken connection).
bool IsErrReply(CURLcode code, const std::string& reply) {
  return code == CURLE_WEIRD_SERVER_REPLY && reply.rfind("-ERR", 0) == 0;
}

// Leaves the message file empty, so a caller that appends whatever the file holds
// appends nothing of a failed transfer.
void EmptyFile(const std::string& native_path) {
  if (std::FILE* file = std::fopen(native_path.c_str(), "wb")) std::fclose(file);
}

std::string_view NextField(std::string_view& line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const size_t end = std::min(line.find_first_of(" \t"), line.size());
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end);
  return field;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 0;
}

}  // namespace

// Reads a listing (UIDL: "n uid", LIST: "n size") as it streams in. Only complete lines are
// kept, each bounded, so memory grows with the number of mails and never with what else the
// host chooses to send; lines that are not of the form are passed over.
class Pop3Receiver::ListingParser {
 public:
  ListingParser(bool uidl, std::vector<Mail>* mails) : uidl_(uidl), mails_(mails) {}

  // False to stop reading: the listing is too large.
  bool Feed(std::string_view data) {
    while (!data.empty()) {
      const size_t newline = data.find('\n');
      const std::string_view piece = data.substr(0, newline);
      if (partial_.size() + piece.size() > kMaxListingLine) return Refuse();
      if (newline == std::string_view::npos) {
        partial_.append(piece);
        return true;
      }
      if (partial_.empty()) {
        if (!Line(piece)) return false;
      } else {
        partial_.append(piece);
        if (!Line(partial_)) return false;
        partial_.clear();
      }
      data.remove_prefix(newline + 1);
    }
    return true;
  }
  // The last line when it had no line end.
  bool Finish() { return partial_.empty() || Line(partial_); }

  bool too_large() const { return too_large_; }
  bool out_of_memory() const { return out_of_memory_; }
  void set_out_of_memory() { out_of_memory_ = true; }

 private:
  bool Refuse() {
    too_large_ = true;
    return false;
  }
  bool Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Mail mail;
    if (!ParseNumber(NextField(line), &mail.number) || mail.number == 0) return true;
    const std::string_view second = NextField(line);
    if (second.empty()) return true;
    if (uidl_) {
      mail.uid.assign(second);
    } else if (!ParseNumber(second, &mail.size)) {
      return true;
    }
    if (static_cast<long>(mails_->size()) >= kMaxListedMails) return Refuse();
    mails_->push_back(std::move(mail));
    return true;
  }

  bool uidl_;
  std::vector<Mail>* mails_;
  std::string partial_;
  bool too_large_ = false;
  bool out_of_memory_ = false;
};

// Where the body of a RETR goes, and how much of it may come.
struct Pop3Receiver::MailSink {
  MessageFileWriter* writer;
  long long limit;
  long long bytes = 0;
  bool overran = false;
};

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

size_t Pop3Receiver::CollectListing(char* data, size_t size, size_t count, void* parser) {
  auto* listing = static_cast<ListingParser*>(parser);
  try {
    return listing->Feed({data, size * count}) ? size * count : 0;
  } catch (const std::bad_alloc&) {
    // Nothing may be thrown through libcurl; the caller reports it.
    listing->set_out_of_memory();
    return 0;
  }
}

size_t Pop3Receiver::WriteToFile(char* data, size_t size, size_t count, void* sink) {
  auto* mail = static_cast<MailSink*>(sink);
  mail->bytes += static_cast<long long>(size * count);
  if (mail->bytes > mail->limit) {
    mail->overran = true;
    return 0;
  }
  return mail->writer->Write({data, size * count}) ? size * count : 0;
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
  if (!committed_) EmptyFile(native_path);
  return -1;
}

bool Pop3Receiver::ReadListing(bool uidl, std::vector<Mail>* mails, bool* refused) {
  *refused = false;
  mails->clear();
  ListingParser parser(uidl, mails);
  CURL* curl = curl_.get();
  curl_easy_setopt(curl, CURLOPT_URL, base_url_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Pop3Receiver::CollectListing);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &parser);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, uidl ? "UIDL" : nullptr);
  const CURLcode code = curl_.Perform();
  if (parser.out_of_memory()) throw std::bad_alloc();
  if (parser.too_large()) {
    listener_.ReportError(ListingTooLargeMessage(session_.address.pop.host));
    return false;
  }
  if (IsErrReply(code, curl_.last_reply())) {
    *refused = true;
    return false;
  }
  if (code != CURLE_OK) {
    ReportFailure(code);
    return false;
  }
  logged_in_ = true;
  if (!parser.Finish()) {
    listener_.ReportError(ListingTooLargeMessage(session_.address.pop.host));
    return false;
  }
  std::stable_sort(mails->begin(), mails->end(),
                   [](const Mail& a, const Mail& b) { return a.number < b.number; });
  return true;
}

bool Pop3Receiver::ListMailbox() {
  if (!curl_.valid()) {
    ReportFailure(CURLE_FAILED_INIT);
    return false;
  }
  listener_.Progress(HostListener::Phase::kConnecting, 0, 0);
  bool refused = false;
  has_uidl_ = true;
  if (ReadListing(true, &mails_, &refused)) return true;
  if (!refused) return false;
  // No UIDL: number the mails by LIST (libcurl reconnects for it).
  has_uidl_ = false;
  if (ReadListing(false, &mails_, &refused)) return true;
  if (refused) ReportFailure(CURLE_WEIRD_SERVER_REPLY);
  return false;
}

bool Pop3Receiver::ReadSizes() {
  std::vector<Mail> sizes;
  bool refused = false;
  if (!ReadListing(false, &sizes, &refused)) {
    // A host that lists ids but not sizes: the limit of the settings still holds.
    reconnect_pending_ = refused;
    return refused;
  }
  auto mail = mails_.begin();
  for (const Mail& listed : sizes) {
    while (mail != mails_.end() && mail->number < listed.number) ++mail;
    if (mail != mails_.end() && mail->number == listed.number) mail->size = listed.size;
  }
  return true;
}

bool Pop3Receiver::ListingUnchanged() {
  if (!reconnect_pending_) return true;
  std::vector<Mail> now;
  bool refused = false;
  if (!ReadListing(has_uidl_, &now, &refused)) {
    if (refused) ReportFailure(CURLE_WEIRD_SERVER_REPLY);
    return false;
  }
  reconnect_pending_ = false;
  const bool same = std::equal(
      now.begin(), now.end(), mails_.begin(), mails_.end(), [this](const Mail& a, const Mail& b) {
        return a.number == b.number && (has_uidl_ ? a.uid == b.uid : a.size == b.size);
      });
  return same;
}

int Pop3Receiver::CountWaiting() {
  try {
    return CountWaitingOrThrow();
  } catch (const std::bad_alloc&) {
    curl_.DropConnection();
    listener_.ReportError(OutOfMemoryMessage());
    return -1;
  }
}

int Pop3Receiver::CountWaitingOrThrow() {
  if (!ListMailbox()) return -1;
  SayGoodbye();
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

void Pop3Receiver::SayGoodbye() {
  // Left to libcurl, the goodbye would wait minutes for a silent host.
  SimpleCommand("QUIT", base_url_, std::min(kQuitSeconds, session_.profile.timeout_seconds), false);
  curl_.DropConnection();
}

Pop3Receiver::Fetched Pop3Receiver::Retrieve(const Mail& mail, MessageFileWriter& writer,
                                             const std::string& native_path, std::string* refusal) {
  const long long limit = session_.profile.max_mail_bytes;
  const bool by_announced = mail.size > 0 && 2 * mail.size + kAnnouncedSizeSlack < limit;
  MailSink sink{&writer, by_announced ? 2 * mail.size + kAnnouncedSizeSlack : limit};
  CURL* curl = curl_.get();
  const std::string url = MailUrl(mail.number);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Pop3Receiver::WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Pop3Receiver::OnTransferProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  CURLcode code = curl_.Perform();
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  // The host's -ERR comes before any of the mail: the file holds nothing of it.
  if (IsErrReply(code, curl_.last_reply()) && sink.bytes == 0) {
    *refusal = curl_.last_reply();
    return Fetched::kRefused;
  }
  // libcurl ends a mail at its "." line, but also, without an error, when the host
  // closes the connection halfway; only a connection still open proves the former.
  if (code == CURLE_OK && !curl_.ConnectionAlive()) code = CURLE_PARTIAL_FILE;
  if (code == CURLE_OK && writer.EndMessage()) return Fetched::kReceived;
  if (sink.overran) {
    listener_.ReportError(MailOverrunMessage(mail.number, by_announced ? mail.size : 0, limit));
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    listener_.ReportError(ReceiveCancelledMessage());
  } else if (code == CURLE_OK || code == CURLE_WRITE_ERROR) {
    listener_.ReportError(MailFileWriteMessage(native_path));
  } else {
    listener_.ReportError(ConnectionFailureMessage(HostTask::kReceive, session_.address.pop.host,
                                                   code, curl_.error_text(code),
                                                   curl_.last_reply()) +
                          NothingDeletedNote());
  }
  return Fetched::kFailed;
}

bool Pop3Receiver::SimpleCommand(const std::string& command, const std::string& url,
                                 long limit_seconds, bool report, CURLcode* code_out) {
  CURL* curl = curl_.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = curl_.Perform(limit_seconds);
  if (code_out != nullptr) *code_out = code;
  if (code != CURLE_OK && report) ReportFailure(code);
  return code == CURLE_OK;
}

int Pop3Receiver::Transfer(const std::string& native_path, bool delete_after, int read_mode,
                           int* waiting_after) {
  try {
    return TransferOrThrow(native_path, delete_after, read_mode, waiting_after);
  } catch (const std::bad_alloc&) {
    listener_.ReportError(OutOfMemoryMessage());
    // Closed without a goodbye, the host forgets any deletion of this session.
    return Fail(native_path);
  }
}

int Pop3Receiver::TransferOrThrow(const std::string& native_path, bool delete_after, int read_mode,
                                  int* waiting_after) {
  committed_ = false;
  reconnect_pending_ = false;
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

  std::vector<size_t> fetch;      // indexes into mails_
  std::vector<size_t> read_gone;  // already received, deleted now (read mode 2)
  for (size_t i = 0; i < mails_.size(); ++i) {
    const bool read = has_uidl_ && state.Contains(mails_[i].uid);
    if (!read || read_mode == kAlsoRead) {
      fetch.push_back(i);
    } else if (read_mode == kDeleteReadFirst) {
      read_gone.push_back(i);
    }
  }
  // LIST already gave the sizes when the host has no UIDL.
  if (has_uidl_ && !fetch.empty() && !ReadSizes()) return Fail(native_path);

  MessageFileWriter writer;
  if (!writer.Open(native_path)) {
    listener_.ReportError(MailFileWriteMessage(native_path));
    return Fail(native_path);
  }
  const long long limit = session_.profile.max_mail_bytes;
  std::vector<size_t> received;
  std::string left_on_host;  // one line for each mail that stays on the host
  size_t left_count = 0;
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
    const Mail& mail = mails_[fetch[static_cast<size_t>(done)]];
    std::string line;
    if (mail.size > limit) {
      line = MailTooLargeLine(mail.number, mail.uid, mail.size, limit);
    } else {
      if (!ListingUnchanged()) {
        listener_.ReportError(MailboxChangedMessage());
        writer.Abandon();
        return Fail(native_path);
      }
      std::string refusal;
      switch (Retrieve(mail, writer, native_path, &refusal)) {
        case Fetched::kReceived:
          received.push_back(fetch[static_cast<size_t>(done)]);
          continue;
        case Fetched::kRefused:
          // libcurl closes the connection after a refusal; the next command reconnects.
          reconnect_pending_ = true;
          line = MailRefusedLine(mail.number, mail.uid, refusal);
          break;
        case Fetched::kFailed:
          writer.Abandon();
          return Fail(native_path);
      }
    }
    if (++left_count <= kMaxNamedMails) left_on_host += line;
  }
  listener_.Progress(HostListener::Phase::kReceiving, total, total);
  if (!writer.Commit() || !platform::SyncParentDirectory(native_path)) {
    listener_.ReportError(MailFileWriteMessage(native_path));
    return Fail(native_path);
  }
  if (left_count > kMaxNamedMails) {
    left_on_host += "... (" + std::to_string(left_count - kMaxNamedMails) + ")\n";
  }
  if (left_count > 0) listener_.ReportError(MailsLeftOnHostMessage(left_on_host));

  // The file is on disk: now the mails may count as received, and only then go.
  std::vector<long> remove;
  for (const size_t i : read_gone) remove.push_back(mails_[i].number);
  if (delete_after) {
    for (const size_t i : received) remove.push_back(mails_[i].number);
  }
  std::sort(remove.begin(), remove.end());
  if (has_uidl_) {
    for (const size_t i : received) state.Add(mails_[i].uid);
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
  committed_ = true;
  bool deleted = true;
  if (!remove.empty() && !ListingUnchanged()) {
    // The numbers no longer name the same mails: nothing is deleted.
    listener_.ReportError(DeleteFailedMessage(has_uidl_, MailboxChangedNote()));
    deleted = false;
  }
  for (size_t i = 0; deleted && i < remove.size(); ++i) {
    CURLcode code = CURLE_OK;
    if (!SimpleCommand("DELE", MailUrl(remove[i]), session_.profile.timeout_seconds, false,
                       &code)) {
      listener_.ReportError(DeleteFailedMessage(
          has_uidl_, FailureDetail(code, curl_.error_text(code), curl_.last_reply())));
      deleted = false;
    }
  }
  bool quit_unanswered = false;
  // After a refusal closed the connection, a goodbye would only open a new one.
  if (deleted && !(reconnect_pending_ && remove.empty())) {
    // QUIT makes the deletions happen; when there are none, its failure costs nothing.
    CURLcode code = CURLE_OK;
    if (!SimpleCommand("QUIT", base_url_, std::min(kQuitSeconds, session_.profile.timeout_seconds),
                       false, &code) &&
        !remove.empty()) {
      quit_unanswered = true;
      listener_.ReportError(QuitUnansweredMessage(
          FailureDetail(code, curl_.error_text(code), curl_.last_reply()), !has_uidl_));
    }
  }
  // After our QUIT the host has closed; without one, closing without it keeps every mail.
  curl_.DropConnection();
  // Without ids, mail that may still be on the host would be handed over again: the call
  // fails, and the file keeps what it holds, so that nothing the host did delete is lost.
  if (!has_uidl_ && (!deleted || quit_unanswered)) return -1;

  if (waiting_after != nullptr) {
    int waiting = 0;
    if (has_uidl_) {
      for (const Mail& mail : mails_) waiting += state.Contains(mail.uid) ? 0 : 1;
    } else {
      waiting = static_cast<int>(left_count);
    }
    *waiting_after = waiting;
  }
  return static_cast<int>(received.size());
}

}  // namespace ruzirir
