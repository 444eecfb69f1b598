// Fetching a file (the directory database) from a URL or from the mail host over FTP.
// The file appears at its path only when it arrived whole.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "lib/platform/file_name.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/curl_handle.h"
#include "lib/ruzirir/host_messages.h"
#include "lib/ruzirir/ruzirir.h"
#include "lib/ruzirir/session_lease.h"
#include "lib/ruzirir/session_table.h"

namespace ruzirir {
namespace {

// State shared by the write and progress callbacks through libcurl's user pointers; failed tells a
// local write error from a transfer error.
struct Download {
  int fd = -1;
  bool failed = false;
  HostListener* listener = nullptr;
};

size_t WriteDownload(char* data, size_t size, size_t count, void* target) {
  auto* download = static_cast<Download*>(target);
  size_t left = size * count;
  // write may take fewer bytes than asked, so it is repeated; returning 0 instead of size * count
  // makes libcurl stop with CURLE_WRITE_ERROR.
  while (left > 0) {
    const ssize_t written = write(download->fd, data, left);
    if (written <= 0) {
      download->failed = true;
      return 0;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return size * count;
}

// A nonzero return makes libcurl abort the transfer, so a listener that returns false cancels the
// fetch; total is 0 while the size is unknown.
int OnFetchProgress(void* target, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
  auto* download = static_cast<Download*>(target);
  return download->listener->Progress(HostListener::Phase::kFetching, static_cast<long>(done),
                                      static_cast<long>(total))
             ? 0
             : 1;
}

bool IsAllowedUrl(const std::string& name) {
  for (const char* scheme : {"http://", "https://", "ftp://", "ftps://", "file://"}) {
    if (name.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

// A path on the host as an FTP URL path: UTF-8, percent-encoded, absolute paths kept
// absolute ("%2F" after the host's slash).
std::string FtpPath(const std::string& cp932_path) {
  std::string utf8 = ruvivaz::Cp932ToUtf8(cp932_path);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  std::string out;
  // An absolute path keeps its leading slash as "%2F": "/pub/a b" becomes "%2Fpub/a%20b".
  if (!utf8.empty() && utf8.front() == '/') out = "%2F";
  for (size_t i = out.empty() ? 0 : 1; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // Backslashes have already become slashes and pass through; every byte of a multi-byte UTF-8
    // character is above 0x7F and is escaped.
    if (byte > 0x20 && byte < 0x7F && byte != '%' && byte != '?' && byte != '#' && byte != ' ') {
      out += utf8[i];
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace

int DataFileFetch(int handle, HostListener& listener, const std::string& name,
                  const std::string& local_path) {
  const SessionLease lease(handle, listener);
  Session* session = lease.get();
  if (session == nullptr) return -1;
  CurlHandle curl;
  if (!curl.valid()) return -1;
  std::string url;
  Endpoint endpoint = session->address.pop;
  const std::string password = SessionTable::Instance().PasswordFor(*session);
  // A name containing "://" is a URL fetched without the session's credentials; any other name is
  // a path on the mail host, fetched by FTP with the login.
  if (name.find("://") != std::string::npos) {
    if (!IsAllowedUrl(name)) {
      listener.ReportError(
          ConnectionFailureMessage(HostTask::kFetch, name, CURLE_UNSUPPORTED_PROTOCOL,
                                   curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL), {}));
      return -1;
    }
    url = name;
    // TLS as the URL says (https, ftps); plain ftp:// is upgraded when the host can.
    endpoint.security = Security::kNone;
    curl.Configure(endpoint, session->profile.ca_file, session->profile.timeout_seconds, {}, {});
    if (name.rfind("ftp://", 0) == 0) curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, CURLUSESSL_TRY);
  } else {
    url = std::string(endpoint.security == Security::kTlsImplicit ? "ftps://" : "ftp://") +
          UrlHost(endpoint.host) + "/" + FtpPath(name);
    curl.Configure(endpoint, session->profile.ca_file, session->profile.timeout_seconds,
                   session->login, password);
  }

  const std::string native = platform::NativePath(local_path);
  // mkstemp fills in the XXXXXX; the temporary file sits next to the destination so that the
  // rename below replaces it within one directory.
  std::string temp = native + ".partXXXXXX";
  Download download;
  download.listener = &listener;
  download.fd = mkstemp(temp.data());
  if (download.fd < 0) {
    listener.ReportError(FetchWriteMessage(local_path));
    return -1;
  }
  CURL* easy = curl.get();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // An HTTP error status then fails the fetch instead of saving the error page as the file.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteDownload);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnFetchProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &download);
  listener.Progress(HostListener::Phase::kConnecting, 0, 0);
  const CURLcode code = curl.Perform();
  // The data is flushed before the close and the rename, and close is attempted even after a
  // failure so the descriptor is always released.
  bool ok = code == CURLE_OK && !download.failed && fsync(download.fd) == 0;
  ok = close(download.fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), native.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    // A failure with CURLE_OK came from fsync, close or rename, and CURLE_WRITE_ERROR from
    // WriteDownload, so both are reported as local write errors.
    if (code == CURLE_OK || code == CURLE_WRITE_ERROR) {
      listener.ReportError(FetchWriteMessage(local_path));
    } else {
      listener.ReportError(ConnectionFailureMessage(HostTask::kFetch, endpoint.host, code,
                                                    curl.error_text(code), curl.last_reply()));
    }
    return -1;
  }
  // The password is remembered only when it was sent, that is for a path on the mail host, and
  // only after the fetch succeeded.
  if (!password.empty() && name.find("://") == std::string::npos) {
    SessionTable::Instance().RememberLogin(*session, password);
  }
  return 0;
}

}  // namespace ruzirir
