/*
 * Drives a libcurl easy handle through SMTP. Begin issues a NOOP that connects, secures and logs
 * in, and each later Send reuses that handle for one MAIL FROM, RCPT TO and DATA transaction,
 * streaming the wire text from a string. An Upload record is shared by the read and progress
 * callbacks and carries the read offset and the listener. The sender holds a reference to its
 * Session, which owns it through a unique_ptr, so the session outlives it.
 */
#include "lib/ruzirir/smtp_sender.h"

#include <algorithm>
#include <cstring>

#include "lib/ruzirir/curl_handle.h"
#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/session.h"

namespace ruzirir {
namespace {

// Replies to NOOP are accepted and dropped; returning the full size tells libcurl that nothing
// failed.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

struct Upload {
  const std::string* data;
  size_t offset = 0;
  HostListener* listener;
};

// Copies at most size*count bytes from the current offset, and returns 0 once the offset reaches
// the end, which libcurl takes as the end of the data; for example, 5000 bytes read through a
// 4096-byte buffer come as 4096, then 904, then 0.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* source) {
  auto* upload = static_cast<Upload*>(source);
  const size_t length = std::min(size * count, upload->data->size() - upload->offset);
  std::memcpy(buffer, upload->data->data() + upload->offset, length);
  upload->offset += length;
  return length;
}

// A false answer from the listener becomes 1, which makes libcurl abort the transfer with
// CURLE_ABORTED_BY_CALLBACK; only the upload totals are passed on, and the download ones are
// ignored.
int OnProgress(void* source, curl_off_t, curl_off_t, curl_off_t total, curl_off_t done) {
  auto* upload = static_cast<Upload*>(source);
  return upload->listener->Progress(HostListener::Phase::kSending, static_cast<long>(done),
                                    static_cast<long>(total))
             ? 0
             : 1;
}

}  // namespace

SmtpSender::SmtpSender(const Session& session, std::string password)
    : session_(session), password_(std::move(password)), curl_(std::make_unique<CurlHandle>()) {}

SmtpSender::~SmtpSender() = default;

bool SmtpSender::Begin(HostListener& listener) {
  const Endpoint& smtp = session_.address.smtp;
  if (!curl_->valid()) {
    listener.ReportError(ConnectionFailureMessage(HostTask::kSend, smtp.host, CURLE_FAILED_INIT,
                                                  curl_->error_text(CURLE_FAILED_INIT), {}));
    return false;
  }
  listener.Progress(HostListener::Phase::kConnecting, 0, 0);
  const std::string url =
      std::string(smtp.security == Security::kTlsImplicit ? "smtps://" : "smtp://") +
      UrlHost(smtp.host) + ":" + std::to_string(smtp.port);
  CURL* curl = curl_->get();
  curl_->Configure(smtp, session_.profile.ca_file, session_.profile.timeout_seconds, session_.login,
                   password_);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  // NOOP: connects, secures and logs in, and leaves the connection open for the mails.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = curl_->Perform();
  if (code != CURLE_OK) {
    listener.ReportError(ConnectionFailureMessage(HostTask::kSend, smtp.host, code,
                                                  curl_->error_text(code), curl_->last_reply()));
    return false;
  }
  return true;
}

bool SmtpSender::Send(HostListener& listener, const std::string& from,
                      const std::vector<std::string>& recipients, const std::string& wire) {
  CURL* curl = curl_->get();
  curl_slist* rcpt = nullptr;
  for (const std::string& recipient : recipients) {
    rcpt = curl_slist_append(rcpt, ("<" + recipient + ">").c_str());
  }
  const std::string mail_from = "<" + from + ">";
  Upload upload{&wire, 0, &listener};
  // The handle keeps its options between performs, so the NOOP and NOBODY set by Begin must be
  // cleared here.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mail_from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(wire.size()));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &upload);
  const CURLcode code = curl_->Perform();
  // The recipient list is detached from the handle before it is freed, and upload and progress are
  // switched off again for the next call.
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  curl_slist_free_all(rcpt);
  if (code == CURLE_OK) return true;
  const std::string curl_text = curl_->error_text(code);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    listener.ReportError(SendCancelledMessage());
  } else if (curl_text.rfind("RCPT failed", 0) == 0) {
    listener.ReportError(RecipientRefusedMessage(curl_->last_reply()));
  } else {
    listener.ReportError(ConnectionFailureMessage(HostTask::kSend, session_.address.smtp.host, code,
                                                  curl_text, curl_->last_reply()));
  }
  return false;
}

}  // namespace ruzirir
