#include "lib/ruzirir/host_address.h"

#include <charconv>
#include <string_view>

namespace ruzirir {
namespace {

bool ParsePort(std::string_view text, int* port) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
    return false;
  }
  *port = value;
  return true;
}

int DefaultPopPort(Security security) { return security == Security::kTlsImplicit ? 995 : 110; }
int DefaultSmtpPort(Security security) { return security == Security::kTlsImplicit ? 465 : 587; }

}  // namespace

std::string UrlHost(const std::string& host) {
  if (host.find(':') != std::string::npos && host.front() != '[') return "[" + host + "]";
  return host;
}

bool ParseHostAddress(const std::string& text, const ConnectionProfile& profile,
                      HostAddress* address) {
  std::string_view rest = text;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '/')) {
    rest.remove_suffix(1);
  }

  // A scheme names the protocol and the security of that one endpoint; the other
  // endpoint follows the same choice of implicit TLS or not.
  Security security = profile.security;
  enum { kNoScheme, kPop, kSmtp } scheme = kNoScheme;
  if (const size_t colon = rest.find("://"); colon != std::string_view::npos) {
    const std::string_view name = rest.substr(0, colon);
    if (name == "pop3" || name == "smtp") {
      if (security == Security::kTlsImplicit) security = Security::kStartTls;
    } else if (name == "pop3s" || name == "smtps") {
      security = Security::kTlsImplicit;
    } else {
      return false;
    }
    scheme = name.starts_with("pop3") ? kPop : kSmtp;
    rest.remove_prefix(colon + 3);
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
      rest = rest.substr(0, slash);
    }
  }
  if (rest.find('@') != std::string_view::npos) return false;  // credentials go elsewhere

  std::string host;
  int port = 0;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    host = std::string(rest.substr(1, close - 1));
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty() && (after.front() != ':' || !ParsePort(after.substr(1), &port))) {
      return false;
    }
  } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    if (rest.find(':') != colon) {
      host = std::string(rest);  // a bare IPv6 address
    } else {
      host = std::string(rest.substr(0, colon));
      if (!ParsePort(rest.substr(colon + 1), &port)) return false;
    }
  } else {
    host = std::string(rest);
  }
  if (host.empty()) return false;
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7F || c == '/' || c == '?' || c == '#') return false;
  }

  address->pop = {host, profile.pop_port ? profile.pop_port : DefaultPopPort(security), security};
  address->smtp = {profile.smtp_host.empty() ? host : profile.smtp_host,
                   profile.smtp_port ? profile.smtp_port : DefaultSmtpPort(security), security};
  if (port != 0) {
    if (scheme == kSmtp) {
      address->smtp.port = port;
    } else {
      address->pop.port = port;
    }
  }
  return true;
}

}  // namespace ruzirir
