// mirlutil's mail host commands: receive, waiting, send, and the outbox (outbox,
// send-outbox). Texts on the command line and
// in the body file are UTF-8; the library works in CP932, so they are converted here,
// and its messages are converted back for the terminal.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "apps/mirlutil/command.h"
#include "core/compose/address_fields.h"
#include "core/compose/outbox_folder.h"
#include "core/settings/settings.h"
#include "core/store/store_texts.h"
#include "core/transport/host_send_session.h"
#include "core/transport/outbox_sender.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/ruzirir.h"

namespace mirlutil {
namespace {

// Prints each error the library reports on stderr, converted from CP932 to UTF-8, and remembers
// that one came; Progress ignores its arguments and returns true.
class TerminalListener : public ruzirir::HostListener {
 public:
  void ReportError(const std::string& message) override {
    std::fprintf(stderr, "mirlutil: %s\n", ruvivaz::Cp932ToUtf8(message).c_str());
    reported_ = true;
  }
  bool Progress(Phase, long, long) override { return true; }
  // The library said something went wrong, even where its call succeeded in part.
  bool reported() const { return reported_; }

 private:
  // Set by ReportError and never cleared, so one report marks the whole command.
  bool reported_ = false;
};

// The options every host command shares, and the command's own ones.
struct Options {
  // Required together with user and password_env; Parse returns false when any of the three is
  // empty.
  std::string host;
  // Ports, security, CA file and state directory come from their options; the rest keep
  // ConnectionProfile's defaults.
  ruzirir::ConnectionProfile profile;
  std::string user;
  // The name of an environment variable that holds the password, so the password itself never
  // appears on the command line.
  std::string password_env;
  std::vector<std::string> positional;
  // receive
  int mode = 0;
  bool remove = false;
  // send
  std::string from, name, to, cc, bcc, reply_to, subject, signature;
  // JIS unless --code says otherwise; send also uses it to choose between UTF-8 and CP932 for its
  // texts.
  int code = ruzirir::kKanjiJis;
  std::vector<std::string> attachments;
  // send-outbox
  std::string config_dir;
};

// The whole text must be a decimal from 1 to 65535: "" fails because end stays at the start, "80x"
// because end stops at x, and "0" and "70000" fail by range.
bool ParsePort(const std::string& text, int* port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 1 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

// False on an unknown option or a missing value.
bool Parse(const Args& args, Options* options) {
  // Every option is accepted for every command, and each command reads only the fields it uses.
  // --delete is the only flag; any other "--" argument takes the next argument as its value, even
  // one that starts with "--", and anything else is positional.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--delete") {
      options->remove = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      options->positional.push_back(arg);
      continue;
    }
    // An option in last place has no value, so the parse fails.
    if (i + 1 >= args.size()) return false;
    const std::string& value = args[++i];
    if (arg == "--host") {
      options->host = value;
    } else if (arg == "--pop-port") {
      if (!ParsePort(value, &options->profile.pop_port)) return false;
    } else if (arg == "--smtp-port") {
      if (!ParsePort(value, &options->profile.smtp_port)) return false;
    } else if (arg == "--security") {
      if (value == "tls") {
        options->profile.security = ruzirir::Security::kTlsImplicit;
      } else if (value == "starttls") {
        options->profile.security = ruzirir::Security::kStartTls;
      } else if (value == "none") {
        options->profile.security = ruzirir::Security::kNone;
      } else {
        return false;
      }
    } else if (arg == "--ca") {
      options->profile.ca_file = value;
    } else if (arg == "--user") {
      options->user = value;
    } else if (arg == "--password-env") {
      options->password_env = value;
    } else if (arg == "--state-dir") {
      options->profile.state_dir = value;
    } else if (arg == "--mode") {
      if (value != "0" && value != "1" && value != "2") return false;
      // After the exact match above, value[0] - '0' is 0, 1 or 2.
      options->mode = value[0] - '0';
    } else if (arg == "--from") {
      options->from = value;
    } else if (arg == "--name") {
      options->name = value;
    } else if (arg == "--to") {
      options->to = value;
    } else if (arg == "--cc") {
      options->cc = value;
    } else if (arg == "--bcc") {
      options->bcc = value;
    } else if (arg == "--reply-to") {
      options->reply_to = value;
    } else if (arg == "--subject") {
      options->subject = value;
    } else if (arg == "--config-dir") {
      options->config_dir = value;
    } else if (arg == "--signature") {
      options->signature = value;
    } else if (arg == "--attach") {
      options->attachments.push_back(value);
    } else if (arg == "--code") {
      if (value == "jis") {
        options->code = ruzirir::kKanjiJis;
      } else if (value == "sjis") {
        options->code = ruzirir::kKanjiSjis;
      } else if (value == "euc") {
        options->code = ruzirir::kKanjiEuc;
      } else if (value == "utf8") {
        options->code = ruzirir::kKanjiUtf8;
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  // Apart from unknown options, the parse also fails when host, user or password_env is missing.
  return !options->host.empty() && !options->user.empty() && !options->password_env.empty();
}

// An unset variable is reported and gives nullopt; a set but empty variable gives an empty
// password.
std::optional<std::string> Password(const Options& options) {
  const char* password = std::getenv(options.password_env.c_str());
  if (password == nullptr) {
    std::fprintf(stderr, "mirlutil: the environment variable %s is not set\n",
                 options.password_env.c_str());
    return std::nullopt;
  }
  return std::string(password);
}

std::string Sjis(const std::string& utf8) { return ruvivaz::Utf8ToCp932(utf8); }

// Opens the session; -1 after saying why.
int OpenSession(const Options& options) {
  // User and password go to the library in CP932 and the host as given; a negative SessionOpen
  // result is returned as it is, and callers only test for a negative handle.
  const std::optional<std::string> password = Password(options);
  if (!password) return -1;
  const int handle =
      ruzirir::SessionOpen(Sjis(options.user), Sjis(*password), options.host, options.profile);
  if (handle < 0) std::fprintf(stderr, "mirlutil: unusable host '%s'\n", options.host.c_str());
  return handle;
}

// Runs a command between the library's start and stop.
template <typename Body>
int WithLibrary(Body body) {
  // When startup fails, the body does not run and cleanup is not called; otherwise cleanup follows
  // the body, so sessions must be closed inside it.
  if (ruzirir::RuziRirStartup(1, 1) != 0) {
    std::fprintf(stderr, "mirlutil: the network library did not start\n");
    return 1;
  }
  const int status = body();
  ruzirir::RuziRirCleanup();
  return status;
}

int Receive(const Args& args) {
  Options options;
  // Exactly one positional argument, the output file, which is passed to the library in CP932.
  if (!Parse(args, &options) || options.positional.size() != 1) return kUsageError;
  return WithLibrary([&] {
    const int handle = OpenSession(options);
    if (handle < 0) return 1;
    TerminalListener listener;
    int waiting = 0;
    const int written = ruzirir::MailboxTransfer(handle, listener, Sjis(options.positional[0]),
                                                 options.remove, options.mode, &waiting);
    // The session is closed before the result is looked at, on success and failure alike.
    ruzirir::SessionClose(handle);
    if (written < 0) return 1;
    // The mails written are in the file even when some stayed on the host or could not be
    // deleted there; the status still says that not everything went well.
    std::printf("%d\n", written);
    return listener.reported() ? 1 : 0;
  });
}

int Waiting(const Args& args) {
  Options options;
  if (!Parse(args, &options) || !options.positional.empty()) return kUsageError;
  return WithLibrary([&] {
    const int handle = OpenSession(options);
    if (handle < 0) return 1;
    TerminalListener listener;
    // Called with an empty path, no deletion, mode 0 and no waiting pointer; the returned count is
    // printed as the number waiting.
    const int waiting = ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr);
    ruzirir::SessionClose(handle);
    if (waiting < 0) return 1;
    std::printf("%d\n", waiting);
    return 0;
  });
}

// A temporary copy of a UTF-8 text file, in CP932 unless `keep_utf8`; its CP932 path, empty on
// failure.
std::string TextCopy(const std::string& utf8_path, bool keep_utf8 = false) {
  std::ifstream in(utf8_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mirlutil: cannot read %s\n", utf8_path.c_str());
    return {};
  }
  // The whole file is read into memory before the temporary file is made.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string path = platform::CreateTempFile(platform::kTempPrefix);
  if (path.empty()) return {};
  std::ofstream out(platform::NativePath(path), std::ios::binary);
  out << (keep_utf8 ? text : ruvivaz::Utf8ToCp932(text));
  out.close();
  // Checked after close so that a failed final flush also counts; the half-written temporary file
  // is then removed.
  if (!out) {
    std::remove(platform::NativePath(path).c_str());
    return {};
  }
  return path;
}

// Cuts at the last '/': "dir/a.pdf" gives "a.pdf", "a.pdf" stays as is, and a path ending in '/'
// gives an empty name.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Send(const Args& args) {
  Options options;
  // Needs one BODYFILE plus --from and --to; the other fields may stay empty.
  if (!Parse(args, &options) || options.positional.size() != 1 || options.from.empty() ||
      options.to.empty()) {
    return kUsageError;
  }
  // A UTF-8 mail takes the texts as they are; the other codes take them in CP932.
  const bool utf8 = options.code == ruzirir::kKanjiUtf8;
  auto text = [utf8](const std::string& value) { return utf8 ? value : Sjis(value); };
  ruzirir::SendRequest request;
  request.from_address = text(options.from);
  request.full_name = text(options.name);
  request.to = text(options.to);
  request.cc = text(options.cc);
  request.bcc = text(options.bcc);
  request.reply_to = text(options.reply_to);
  request.subject = text(options.subject);
  request.kanji_code = options.code;
  // Any --attach switches the request to the attachment type.
  request.type = options.attachments.empty() ? ruzirir::kMailText : ruzirir::kMailWithAttachment;
  for (const std::string& file : options.attachments) {
    // Each attachment keeps its path and gets its base name as the shown name, both in CP932, with
    // the third field false.
    request.attachments.push_back({Sjis(file), Sjis(BaseName(file)), false});
  }
  // The body is copied before the library starts; for a UTF-8 mail the copy keeps UTF-8.
  const std::string body = TextCopy(options.positional[0], utf8);
  if (body.empty()) return 1;
  std::string signature;
  if (!options.signature.empty()) {
    // Signature files are CP932 whatever the mail's code.
    signature = TextCopy(options.signature);
    if (signature.empty()) {
      // The body copy made above is removed when the signature cannot be copied.
      std::remove(platform::NativePath(body).c_str());
      return 1;
    }
  }
  request.body_path = body;
  request.signature_path = signature;
  const int status = WithLibrary([&] {
    const int handle = OpenSession(options);
    if (handle < 0) return 1;
    TerminalListener listener;
    int result = ruzirir::SendBegin(handle, listener);
    // SendEnd is called only after SendBegin returned 0; any nonzero result makes the status 1.
    if (result == 0) {
      result = ruzirir::SendMail(handle, listener, request, mirl::kMailerText);
      ruzirir::SendEnd(handle);
    }
    ruzirir::SessionClose(handle);
    return result == 0 ? 0 : 1;
  });
  // Both temporary copies are removed after the library has stopped, whatever the status,
  // including when no session opened.
  std::remove(platform::NativePath(body).c_str());
  if (!signature.empty()) std::remove(platform::NativePath(signature).c_str());
  return status;
}

// The home directory of an outbox command, "/"-ended; empty (after saying why) when it
// holds no folders.
std::string OutboxHome(const std::string& utf8_home) {
  std::string home = Sjis(utf8_home);
  if (!home.empty() && home.back() != '/') home += '/';
  struct stat info;
  // With home "/srv/mail" the directory checked is "/srv/mail/FORDER"; a missing path or a plain
  // file there both fail.
  if (stat(platform::NativePath(home + "FORDER").c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "mirlutil: %s holds no folders (FORDER)\n", utf8_home.c_str());
    return {};
  }
  return home;
}

const char* MailCodeName(int code) {
  static constexpr const char* kNames[] = {"euc", "jis", "sjis", "utf8"};
  // Codes 0 to 3 index the names in order, 0 giving euc and 3 giving utf8; any other code prints
  // as sjis.
  return code >= 0 && code <= 3 ? kNames[code] : "sjis";
}

const char* TypeName(int type) {
  static constexpr const char* kNames[] = {"text", "binary", "attachment"};
  // Types 0 to 2 index the names; any other type prints as binary.
  return type >= 0 && type <= 2 ? kNames[type] : "binary";
}

// One line per waiting record: number, kanji code, type, kept copy, To and Subject.
int Outbox(const Args& args) {
  // Exactly one argument, HOME; the outbox is opened under store::kOutboxName.
  if (args.size() != 1) return kUsageError;
  const std::string home = OutboxHome(args[0]);
  if (home.empty()) return 1;
  compose::OutboxFolder outbox(home);
  if (!outbox.OpenFolder(std::string(store::kOutboxName))) {
    std::fprintf(stderr, "mirlutil: the outbox cannot be opened\n");
    return 1;
  }
  std::string out;
  // Records are numbered from 0 and columns are separated by tabs; To and Subject are read per
  // record and converted from CP932 to UTF-8.
  for (int i = 0; i < outbox.GetCount(); ++i) {
    compose::AddressFields fields;
    compose::ReadAddressFields(outbox, i, fields);
    out += std::to_string(i) + "\t" + MailCodeName(outbox.KanjiCode(i)) + "\t" +
           TypeName(outbox.Type(i)) + "\t" + (outbox.KeepCopy(i) ? "keep" : "-") + "\t" +
           ruvivaz::Cp932ToUtf8(fields.to) + "\t" + ruvivaz::Cp932ToUtf8(fields.subject) + "\n";
  }
  // All lines are built first and written with one fwrite; a short write gives status 1.
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

// Sends what waits in the outbox as the send-all command does. The sender's address and
// name come from --from and --name, else from the settings (--config-dir).
int SendOutbox(const Args& args) {
  Options options;
  if (!Parse(args, &options) || options.positional.size() != 1) return kUsageError;
  const std::string home = OutboxHome(options.positional[0]);
  if (home.empty()) return 1;
  // Set before Settings is read, so that HivePath points into the chosen directory.
  if (!options.config_dir.empty()) platform::SetConfigDir(options.config_dir);
  mirl::Settings settings;
  struct stat info;
  // Reading a hive that is not there would make one.
  if (stat(platform::HivePath().c_str(), &info) == 0) settings.Load();
  // The sender address is chosen in this order: --from, then the address in the settings, then
  // --user; --name overrides only the real name.
  if (!options.from.empty()) settings.SetMailAdr(Sjis(options.from));
  if (settings.MailAdr().empty()) settings.SetMailAdr(Sjis(options.user));
  if (!options.name.empty()) settings.SetRealUserName(Sjis(options.name));

  return WithLibrary([&] {
    const int handle = OpenSession(options);
    if (handle < 0) return 1;
    TerminalListener listener;
    mirl::HostSendSession session(handle, listener);
    mirl::OutboxSender sender(home, settings);
    // SendAll sends through the session; the session is closed before problems are reported.
    const mirl::OutboxSendResult result = sender.SendAll(session);
    ruzirir::SessionClose(handle);
    for (const std::string& problem : result.problems) {
      std::fprintf(stderr, "mirlutil: %s\n", ruvivaz::Cp932ToUtf8(problem).c_str());
    }
    // Waiting is read from the sender after SendAll has returned.
    std::printf("%d sent, %d waiting\n", result.sent, sender.Waiting());
    // Status 0 needs both no failed mails and no reported problems.
    return result.failed == 0 && result.problems.empty() ? 0 : 1;
  });
}

const Command kCommands[] = {
    {"receive",
     "receive --host H [--pop-port N] [--security tls|starttls|none] [--ca FILE] --user U "
     "--password-env VAR [--mode 0|1|2] [--delete] [--state-dir DIR] OUTFILE   (prints the number "
     "of mails written; exits with 1 when anything went wrong, even with mails written)",
     &Receive},
    {"waiting",
     "waiting --host H [--pop-port N] [--security tls|starttls|none] [--ca FILE] --user U "
     "--password-env VAR [--state-dir DIR]   (prints the number of mails waiting)",
     &Waiting},
    {"send",
     "send --host H [--smtp-port N] [--security tls|starttls|none] [--ca FILE] --user U "
     "--password-env VAR "
     "--from ADDR [--name NAME] --to LIST [--cc LIST] [--bcc LIST] [--reply-to ADDR] [--subject "
     "TEXT] "
     "[--code jis|sjis|euc|utf8] [--attach FILE]... [--signature FILE] BODYFILE",
     &Send},
    {"outbox",
     "outbox HOME   (one line per mail waiting in the outbox: number, code, type, kept copy, To, "
     "Subject)",
     &Outbox},
    {"send-outbox",
     "send-outbox --host H [--smtp-port N] [--security tls|starttls|none] [--ca FILE] --user U "
     "--password-env VAR [--from ADDR] [--name NAME] [--config-dir DIR] HOME   (sends the "
     "outbox as send-all does; prints what was sent and what still waits)",
     &SendOutbox},
};

}  // namespace

std::span<const Command> HostCommands() { return kCommands; }

}  // namespace mirlutil
