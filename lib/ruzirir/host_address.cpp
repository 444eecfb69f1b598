#include "lib/ruzirir/host_address.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace ruzirir {
namespace {

enum class Scheme { kNone, kPop, kSmtp };

// One host given as "name", "name:port", "[v6]:port" or a URL.
struct HostPart {
  Scheme scheme = Scheme::kNone;
  Security security = Security::kStartTls;
  std::string host;
  int port = 0;  // 0: not given
};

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

bool ParsePart(std::string_view rest, Security profile_security, HostPart* part) {
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  // A scheme names the protocol and the security of its endpoint: "pop3s" and "smtps" are
  // TLS from the start, "pop3" and "smtp" upgrade (or stay plain when the profile says so).
  part->security = profile_security;
  if (const size_t colon = rest.find("://"); colon != std::string_view::npos) {
    const std::string_view name = rest.substr(0, colon);
    if (name == "pop3" || name == "smtp") {
      if (part->security == Security::kTlsImplicit) part->security = Security::kStartTls;
    } else if (name == "pop3s" || name == "smtps") {
      part->security = Security::kTlsImplicit;
    } else {
      return false;
    }
    part->scheme = name.starts_with("pop3") ? Scheme::kPop : Scheme::kSmtp;
    rest.remove_prefix(colon + 3);
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
      rest = rest.substr(0, slash);
    }
  }
  if (rest.find('@') != std::string_view::npos) return false;  // credentials go elsewhere

  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    part->host = std::string(rest.substr(1, close - 1));
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty() && (after.front() != ':' || !ParsePort(after.substr(1), &part->port))) {
      return false;
    }
  } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    if (rest.find(':') != colon) {
      part->host = std::string(rest);  // a bare IPv6 address
    } else {
      part->host = std::string(rest.substr(0, colon));
      if (!ParsePort(rest.substr(colon + 1), &part->port)) return false;
    }
  } else {
    part->host = std::string(rest);
  }
  if (part->host.empty()) return false;
  for (const char c : part->host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7F || c == '/' || c == '?' || c == '#') return false;
  }
  return true;
}

}  // namespace

std::string UrlHost(const std::string& host) {
  if (host.find(':') != std::string::npos && host.front() != '[') return "[" + host + "]";
  return host;
}

bool ParseHostAddress(const std::string& text, const ConnectionProfile& profile,
                      HostAddress* address) {
  // Several hosts may be given, separated by blanks or commas, e.g.
  // "pop3://mail.example.jp:2110 smtp://smtp.example.jp:2587".
  std::vector<HostPart> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of(" \t,", start), text.size());
    if (end > start) {
      HostPart part;
      if (!ParsePart(std::string_view(text).substr(start, end - start), profile.security, &part)) {
        return false;
      }
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  if (parts.empty()) return false;

  if (parts.size() == 1) {
    // One host serves both; its scheme decides implicit TLS for both, its port is the
    // port of the protocol it names (POP3 when it names none).
    const HostPart& part = parts[0];
    address->pop = {part.host, profile.pop_port ? profile.pop_port : DefaultPopPort(part.security),
                    part.security};
    address->smtp = {profile.smtp_host.empty() ? part.host : profile.smtp_host,
                     profile.smtp_port ? profile.smtp_port : DefaultSmtpPort(part.security),
                     part.security};
    if (part.port != 0)
      (part.scheme == Scheme::kSmtp ? address->smtp : address->pop).port = part.port;
    return true;
  }

  bool have_pop = false;
  bool have_smtp = false;
  for (const HostPart& part : parts) {
    const bool smtp = part.scheme == Scheme::kSmtp;
    if (smtp ? have_smtp : have_pop) return false;  // the same protocol twice
    (smtp ? have_smtp : have_pop) = true;
    Endpoint& endpoint = smtp ? address->smtp : address->pop;
    endpoint = {part.host,
                part.port ? part.port
                : smtp    ? (profile.smtp_port ? profile.smtp_port : DefaultSmtpPort(part.security))
                          : (profile.pop_port ? profile.pop_port : DefaultPopPort(part.security)),
                part.security};
  }
  return true;
}

}  // namespace ruzirir
