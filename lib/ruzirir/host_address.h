// The host text of a session ("name", "name:port", or a URL) read together with the
// connection profile into the two endpoints the library talks to.
#pragma once

#include <string>

#include "lib/ruzirir/ruzirir.h"

namespace ruzirir {

struct Endpoint {
  std::string host;
  int port = 0;
  Security security = Security::kStartTls;
};

struct HostAddress {
  Endpoint pop;
  Endpoint smtp;
};

// False when the text names no usable host (empty, an unknown scheme, a bad port).
bool ParseHostAddress(const std::string& text, const ConnectionProfile& profile,
                      HostAddress* address);

// "[v6]" for IPv6 literals so the host can stand in a URL.
std::string UrlHost(const std::string& host);

}  // namespace ruzirir
