// Receiving over POP3 on one connection: list the mailbox (UIDL, else LIST), fetch the
// chosen mails into the message file, and only when that file is safely on disk remember
// them as received and delete them on the host.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "lib/ruzirir/curl_handle.h"
#include "lib/ruzirir/ruzirir.h"

namespace ruzirir {

struct Session;
class MessageFileWriter;

class Pop3Receiver {
 public:
  Pop3Receiver(const Session& session, std::string password, HostListener& listener);

  // The number of mails not yet received, or -1 after reporting why.
  int CountWaiting();
  // The mails chosen by read_mode into the message file at native_path; the number
  // written, or -1 after reporting why (the file is then left empty, unless the host may
  // have deleted what it holds).
  int Transfer(const std::string& native_path, bool delete_after, int read_mode,
               int* waiting_after);

  // True once the host accepted the login.
  bool logged_in() const { return logged_in_; }

  // At most this many mails in a listing, and this many bytes in one of its lines: a
  // mailbox of millions is read at a fixed cost per mail, an endless listing is refused.
  static constexpr long kMaxListedMails = 5'000'000;
  static constexpr size_t kMaxListingLine = 1024;

 private:
  struct Mail {
    long number = 0;
    std::string uid;     // empty when the host has no UIDL
    long long size = 0;  // as the host announced it; 0 when unknown
  };
  enum class Fetched { kReceived, kRefused, kFailed };
  class ListingParser;
  struct MailSink;

  int CountWaitingOrThrow();
  int TransferOrThrow(const std::string& native_path, bool delete_after, int read_mode,
                      int* waiting_after);
  // Reads the UIDL listing (LIST when the host has no UIDL) into mails_, sorted by number.
  bool ListMailbox();
  // One listing into `mails`; uidl: ids, else sizes. False after reporting why, or with
  // *refused set when the host answered -ERR (nothing reported then).
  bool ReadListing(bool uidl, std::vector<Mail>* mails, bool* refused);
  // Adds the announced sizes of LIST to mails_.
  bool ReadSizes();
  // After libcurl had to reconnect, the numbers of the listing still hold only when the
  // mailbox is as it was. True when no reconnect is pending or the listing is the same;
  // false when it changed (nothing reported) or could not be read (reported).
  bool ListingUnchanged();
  Fetched Retrieve(const Mail& mail, MessageFileWriter& writer, const std::string& native_path,
                   std::string* refusal);
  // A command without a body; false after reporting why when `report`.
  bool SimpleCommand(const std::string& command, const std::string& url, long limit_seconds,
                     bool report, CURLcode* code_out = nullptr);
  std::string MailUrl(long number) const;
  // QUIT, waited for a few seconds at most, then the connection is closed.
  void SayGoodbye();
  void ReportFailure(CURLcode code);
  int Fail(const std::string& native_path);

  static size_t CollectListing(char* data, size_t size, size_t count, void* parser);
  static size_t WriteToFile(char* data, size_t size, size_t count, void* sink);
  static int OnTransferProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  const Session& session_;
  std::string password_;
  HostListener& listener_;
  CurlHandle curl_;
  std::string base_url_;
  std::vector<Mail> mails_;
  // Progress while one (large) mail comes in, at most every kProgressInterval.
  long mails_done_ = 0;
  long mails_total_ = 0;
  std::chrono::steady_clock::time_point last_progress_;
  bool has_uidl_ = true;
  bool logged_in_ = false;
  // The message file is complete on disk: from here on it is never emptied.
  bool committed_ = false;
  // A refusal made libcurl close the connection: the next command logs in again, and the
  // numbers of the listing must be checked first.
  bool reconnect_pending_ = false;
};

}  // namespace ruzirir
