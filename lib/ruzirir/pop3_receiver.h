// Receiving over POP3 on one connection: list the mailbox (UIDL, else LIST), fetch the
// chosen mails into the message file, and only when that file is safely on disk remember
// them as received and delete them on the host.
#pragma once

#include <chrono>
#include <set>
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
  // written, or -1 after reporting why (the file is then left empty).
  int Transfer(const std::string& native_path, bool delete_after, int read_mode,
               int* waiting_after);

  // True once the host accepted the login.
  bool logged_in() const { return logged_in_; }

 private:
  struct Mail {
    long number = 0;
    std::string uid;  // empty when the host has no UIDL
  };

  bool ListMailbox();
  bool Retrieve(long number, MessageFileWriter& writer, const std::string& native_path);
  bool SimpleCommand(const std::string& command, const std::string& url);
  std::string MailUrl(long number) const;
  void ReportFailure(CURLcode code);
  int Fail(const std::string& native_path);

  static size_t CollectText(char* data, size_t size, size_t count, void* target);
  static size_t WriteToFile(char* data, size_t size, size_t count, void* writer);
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
};

}  // namespace ruzirir
