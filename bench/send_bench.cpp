// The destination-list send of bench/send.sh: one mail per entry, COUNT entries, all to the
// user "bench" of the loopback host, in one SMTP session as the editor sends them.
// Usage: send_bench COUNT BODYFILE   (host settings from "scripts/mailhost env")
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/transport/destination_sender.h"
#include "core/transport/host_send_session.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/ruzirir.h"

namespace {

// Prints each error to stderr after converting it from CP932 to UTF-8. Progress returns true for
// every phase.
class Listener : public ruzirir::HostListener {
 public:
  void ReportError(const std::string& message) override {
    std::fprintf(stderr, "send_bench: %s\n", ruvivaz::Cp932ToUtf8(message).c_str());
  }
  bool Progress(Phase, long, long) override { return true; }
};

// COUNT entries named entry0, entry1 and so on, all with one address. Remove ignores its index and
// drops the front entry. Because Name adds first_, index 0 is "entry2" after two removals.
class Entries : public mirl::DestinationEntries {
 public:
  explicit Entries(int count) : count_(count) {}
  int Count() const override { return count_ - first_; }
  std::string Name(int index) const override { return "entry" + std::to_string(first_ + index); }
  std::string Address(int) const override { return "bench@mirl.test"; }
  void Remove(int) override { ++first_; }

 private:
  int count_;
  int first_ = 0;
};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: send_bench COUNT BODYFILE\n");
    return 2;
  }
  // A non-numeric COUNT reads as 0.
  const int count = std::atoi(argv[1]);
  ruzirir::ConnectionProfile profile;
  // An unset variable reads as "", which atoi turns into port 0.
  profile.smtp_port = std::atoi(Env("MIRL_SUBMISSION_PORT").c_str());
  profile.ca_file = Env("MIRL_MAILHOST_CA");
  // Exits with 1 before any session is opened when start-up fails.
  if (ruzirir::RuziRirStartup(1, 1) != 0) return 1;
  Listener listener;
  const int handle = ruzirir::SessionOpen("bench", "bench-pass", "127.0.0.1", profile);
  mirl::HostSendSession session(handle, listener);
  ruzirir::SendRequest mail;
  mail.from_address = "bench@mirl.test";
  mail.full_name = ruvivaz::Utf8ToCp932("ベンチ 太郎");
  mail.subject = ruvivaz::Utf8ToCp932("一斉送信のお知らせ");
  mail.body_path = argv[2];
  mail.kanji_code = ruzirir::kKanjiJis;
  Entries entries(count);
  int status = 1;
  // The status stays 1 when Begin fails. Otherwise it is 0 only when every entry was sent.
  if (session.Begin()) {
    const mirl::EachSendResult result = mirl::SendToEachEntry(session, mail, entries, nullptr);
    session.End();
    status = result.sent == count ? 0 : 1;
  }
  // Runs on both paths, after End when the session began.
  ruzirir::SessionClose(handle);
  ruzirir::RuziRirCleanup();
  return status;
}
