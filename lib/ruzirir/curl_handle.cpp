#include "lib/ruzirir/curl_handle.h"

#include <poll.h>
#include <sys/socket.h>

namespace ruzirir {

CurlHandle::CurlHandle() : curl_(curl_easy_init()) { SetUpHandle(); }

void CurlHandle::SetUpHandle() {
  if (curl_ == nullptr) return;
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_buffer_);
  // The debug stream is the only place libcurl shows the host's reply texts.
  curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlHandle::OnDebug);
  curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
}

CurlHandle::~CurlHandle() {
  if (curl_ != nullptr) curl_easy_cleanup(curl_);
}

void CurlHandle::Configure(const Endpoint& endpoint, const std::string& ca_file,
                           long timeout_seconds, const std::string& login,
                           const std::string& password) {
  configured_ = true;
  endpoint_ = endpoint;
  ca_file_ = ca_file;
  timeout_seconds_ = timeout_seconds;
  login_ = login;
  password_ = password;
  ApplyConfiguration();
}

void CurlHandle::ApplyConfiguration() {
  if (curl_ == nullptr || !configured_) return;
  const Endpoint& endpoint = endpoint_;
  const long timeout_seconds = timeout_seconds_;
  curl_easy_setopt(curl_, CURLOPT_USE_SSL,
                   endpoint.security == Security::kNone ? CURLUSESSL_NONE : CURLUSESSL_ALL);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, timeout_seconds);
  // Each command's reply must begin within the time-out: a host that accepted a command and
  // then says nothing (SMTP after RCPT or after the mail's final ".", POP3 at QUIT) is not a
  // stalled transfer, and libcurl would wait its own two minutes (three after a mail's data).
  curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout_seconds);
  // A transfer that stalls (no byte for the whole time-out) fails; a slow one does not.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, timeout_seconds);
  curl_easy_setopt(curl_, CURLOPT_USERNAME, login_.c_str());
  curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.c_str());
}

CURLcode CurlHandle::Perform(long limit_seconds) {
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT, limit_seconds > 0 ? limit_seconds : 0L);
  error_buffer_[0] = '\0';
  last_reply_.clear();
  error_reply_.clear();
  partial_reply_.clear();
  return curl_easy_perform(curl_);
}

std::string CurlHandle::error_text(CURLcode code) const {
  return error_buffer_[0] != '\0' ? std::string(error_buffer_) : curl_easy_strerror(code);
}

bool CurlHandle::ConnectionAlive() const {
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
      socket == CURL_SOCKET_BAD) {
    return false;
  }
  // Between two commands a host has nothing to say: anything to read now is the end of
  // the connection (or a TLS alert announcing it).
  pollfd poll_fd{socket, POLLIN, 0};
  return poll(&poll_fd, 1, 0) == 0;
}

void CurlHandle::DropConnection() {
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
      socket != CURL_SOCKET_BAD) {
    shutdown(socket, SHUT_RDWR);
  }
  // Forget the connection now, while the peer already sees it closed.
  curl_easy_cleanup(curl_);
  curl_ = curl_easy_init();
  SetUpHandle();
  ApplyConfiguration();
}

int CurlHandle::OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* handle = static_cast<CurlHandle*>(self);
  handle->partial_reply_.append(data, size);
  size_t end;
  while ((end = handle->partial_reply_.find('\n')) != std::string::npos) {
    std::string line = handle->partial_reply_.substr(0, end);
    handle->partial_reply_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The first refusal (POP3 "-ERR", SMTP 4xx/5xx) is the reason; a QUIT may follow it.
    const bool refusal = line.rfind("-ERR", 0) == 0 || line[0] == '4' || line[0] == '5';
    if (refusal && handle->error_reply_.empty()) handle->error_reply_ = line;
    handle->last_reply_ = std::move(line);
  }
  return 0;
}

}  // namespace ruzirir
