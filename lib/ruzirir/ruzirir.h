// The mail host library: sessions with the mail host, receiving mail over POP3 into a
// message file, sending over SMTP, and fetching the directory database. Every call is
// synchronous; failures and progress reach the caller through the HostListener it passes
// in. All text is CP932 (Shift-JIS) bytes in std::string, paths included.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace ruzirir {

// How the connection to the host is secured. TLS is required unless kNone is chosen
// explicitly; certificates are always verified (system store, or ca_file when given).
enum class Security {
  kStartTls,     // plain port, upgraded with STLS / STARTTLS; refused if the host cannot
  kTlsImplicit,  // TLS from the first byte (pop3s, smtps)
  kNone,         // plain text: only when configured so
};

// What one host name cannot say. Zero ports and empty names take the defaults: the
// host given to SessionOpen, ports 110/587 (kStartTls, kNone) or 995/465 (kTlsImplicit).
// A "host:port" or URL given to SessionOpen overrides the matching fields.
struct ConnectionProfile {
  int pop_port = 0;
  std::string smtp_host;  // empty: the same host as POP3
  int smtp_port = 0;
  Security security = Security::kStartTls;
  // Empty: the file named by $MIRL3_CA_FILE when set (a site's own CA, the test host's),
  // else the system's certificate store.
  std::string ca_file;
  // Remembers which mail has been received (per account); empty: $HOME.
  std::string state_dir;
  // libcurl login options for POP3, e.g. "AUTH=+APOP" or "AUTH=PLAIN"; empty: any.
  std::string pop_login_options;
  long timeout_seconds = 60;  // connect timeout, and the longest wait for any reply
  // A mail larger than this is left on the host (and reported); one that grows past it, or
  // far past the size the host announced, ends the receive.
  long long max_mail_bytes = 1LL << 30;
};

// What the caller is told while a call runs. Messages are complete Japanese sentences in
// CP932, with the host's reply included where the host gave one.
class HostListener {
 public:
  enum class Phase { kConnecting, kReceiving, kSending, kFetching };

  virtual ~HostListener() = default;
  virtual void ReportError(const std::string& message) = 0;
  // done of total items (mails, or bytes for a fetch; total 0 when unknown). Returning
  // false cancels the call, which then fails without changing anything on the host.
  virtual bool Progress(Phase phase, long done, long total) = 0;
};

// kKanjiUtf8 is for text that CP932 cannot carry: the request's texts (addresses, names,
// subject) and the body file are then UTF-8 bytes, and the mail goes out as UTF-8. Paths,
// attachment names, the mailer text and signature files stay CP932 in every code.
enum KanjiCode { kKanjiEuc = 0, kKanjiJis = 1, kKanjiSjis = 2, kKanjiUtf8 = 3 };
enum MailType { kMailText = 0, kMailBinary = 1, kMailWithAttachment = 2 };

struct Attachment {
  std::string path;             // the file to send
  std::string name;             // the name the receiver sees (CP932); empty: the last part of path
  bool path_is_base64 = false;  // path already holds the file's Base64 text
};

struct SendRequest {
  std::string from_address;  // MailAdr, else the login name
  std::string to;            // comma-separated
  std::string cc;
  std::string bcc;  // recipients only: never a header
  std::string reply_to;
  std::string full_name;  // RealUserName
  std::string subject;
  std::string body_path;                // kMailBinary: the Base64 text of the whole file
  std::string signature_path;           // empty: no signature
  std::vector<Attachment> attachments;  // kMailWithAttachment
  int kanji_code = kKanjiSjis;
  int type = kMailText;
};

// What the wire form needs besides the request; the clock and the Message-ID come in
// from outside so the form is reproducible.
struct WireContext {
  std::time_t date = 0;
  int utc_offset_minutes = 0;  // of the Date header, e.g. 540 for +0900
  std::string message_id;      // without the angle brackets
  std::string mailer;          // X-Mailer
  std::string boundary_seed;   // makes the multipart boundary; any text
};

// Start and stop the library (libcurl). RuziRirStartup returns 0 when ready.
[[nodiscard]] int RuziRirStartup(int major_version, int minor_version);
void RuziRirCleanup();

// A session with the host named by `host` ("name", "name:port", or a pop3://, pop3s://,
// smtp:// or smtps:// URL; or one POP3 and one SMTP host separated by a blank or a comma,
// "pop3://in.example.jp:2110 smtp://out.example.jp:2587"). An empty password uses the password of
// the last successful login with the same login name and host (kept in memory only). -1 when the
// host text is unusable. Nothing is sent until the first transfer.
[[nodiscard]] int SessionOpen(const std::string& login, const std::string& password,
                              const std::string& host, const ConnectionProfile& profile = {});

// Read modes of MailboxTransfer.
enum ReadMode { kUnreadOnly = 0, kAlsoRead = 1, kDeleteReadFirst = 2 };

// Without a path: logs in and returns the number of mails waiting (not yet received), or
// a negative value. With a path: writes the waiting mail into that file as a message file
// (CR LF lines, dot-stuffed, each message ended by a "." line), replacing it, and returns
// the number of mails written (negative on failure). Mail is deleted on the host (when
// delete_after) and remembered as received only once the file is complete on disk. A mail
// the host refuses to hand over (or one above max_mail_bytes) is left on the host, reported,
// and tried again next time; the others are received. On failure the file is empty, except
// when the host may already have deleted the mails it holds: the file then keeps them.
// *waiting_after receives the count a later call without a path returns when nothing new
// arrives.
[[nodiscard]] int MailboxTransfer(int handle, HostListener& listener, const std::string& path,
                                  bool delete_after, int read_mode, int* waiting_after);

// Fetches a file: a URL (http, https, ftp, ftps, file) as it stands, a plain path from
// the mail host over FTP with the session's login. 0 only when the whole file arrived at
// local_path.
[[nodiscard]] int DataFileFetch(int handle, HostListener& listener, const std::string& name,
                                const std::string& local_path);

// Sending: SendBegin opens the SMTP connection and logs in (0 = ready); SendMail sends
// one mail on it (0 = sent, every recipient accepted); SendEnd closes it.
[[nodiscard]] int SendBegin(int handle, HostListener& listener);
[[nodiscard]] int SendMail(int handle, HostListener& listener, const SendRequest& request,
                           const std::string& mailer);
void SendEnd(int handle);

void SessionClose(int handle);

// The message as it goes on the wire: CR LF lines, header words encoded (ISO-2022-JP, or
// UTF-8 for kKanjiUtf8) on lines of at most 76 columns, no line over 998 bytes, display
// names quoted or encoded so that each reads back as one name, body in the request's
// kanji code. False (with a message in *error) when the request cannot be sent
// as it stands: a header field holding CR or LF, an unreadable body or attachment.
// Dot-stuffing is left to the transport.
bool BuildWireMessage(const SendRequest& request, const WireContext& context, std::string* wire,
                      std::string* error);

}  // namespace ruzirir
