// One libcurl easy handle set up the way every connection of the library wants it: TLS
// and certificate checks, time-outs, credentials, and the host's replies kept so that a
// failure can be explained with the host's own words.
#pragma once

#include <curl/curl.h>

#include <string>

#include "lib/ruzirir/host_address.h"

namespace ruzirir {

class CurlHandle {
 public:
  CurlHandle();
  ~CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  CURL* get() const { return curl_; }
  bool valid() const { return curl_ != nullptr; }

  // Security, CA file, time-outs and login for a connection to `endpoint`. Every wait for
  // a reply of the host (greeting, login, each command) ends after timeout_seconds, and so
  // does a body (a mail, a listing) that stops flowing for that long.
  void Configure(const Endpoint& endpoint, const std::string& ca_file, long timeout_seconds,
                 const std::string& login, const std::string& password);

  // Runs one command. A limit above zero bounds the whole command, however the host
  // trickles its reply (for commands whose reply is short: QUIT, DELE, RSET).
  CURLcode Perform(long limit_seconds = 0);

  // What the host said during the last Perform (without CR LF): its refusal when it
  // refused something, else its last reply line; empty when it said nothing.
  const std::string& last_reply() const {
    return error_reply_.empty() ? last_reply_ : error_reply_;
  }
  // curl's own description of the last failure.
  std::string error_text(CURLcode code) const;

  // True while the last transfer's connection is open and quiet.
  bool ConnectionAlive() const;

  // Closes the connection without a goodbye: a POP3 host then forgets every DELE of
  // the session.
  void DropConnection();

 private:
  static int OnDebug(CURL* curl, curl_infotype type, char* data, size_t size, void* self);
  void SetUpHandle();
  void ApplyConfiguration();

  CURL* curl_ = nullptr;
  char error_buffer_[CURL_ERROR_SIZE] = {};
  std::string last_reply_;
  std::string error_reply_;
  std::string partial_reply_;
  // What Configure was given, set again on the fresh handle after DropConnection.
  bool configured_ = false;
  Endpoint endpoint_;
  std::string ca_file_;
  long timeout_seconds_ = 0;
  std::string login_;
  std::string password_;
};

}  // namespace ruzirir
