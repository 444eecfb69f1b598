// The mail host library against the real loopback host of scripts/mailhost: Postfix takes
// the mail, Dovecot hands it out again.
#include "mail_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "cutting_proxy.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/ruzirir.h"

namespace {

namespace fs = std::filesystem;
using integration::MailHost;
using integration::SplitMessageFile;

// Collects every reported error, converted from CP932 to UTF-8, one per line, so assertions can
// search it. Progress ignores its arguments and always returns true.
class Listener : public ruzirir::HostListener {
 public:
  void ReportError(const std::string& message) override {
    errors += ruvivaz::Cp932ToUtf8(message) + "\n";
  }
  bool Progress(Phase, long, long) override { return true; }
  std::string errors;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test's Japanese text is written in UTF-8 and handed to the library as CP932.
std::string Sjis(const std::string& utf8) { return ruvivaz::Utf8ToCp932(utf8); }

class MailHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library must start before any session opens; TearDown calls the matching cleanup.
    ASSERT_EQ(ruzirir::RuziRirStartup(1, 1), 0);
    host_ = MailHost::FromScript();
    ASSERT_NE(host_.pop3_port, 0) << "scripts/mailhost env gave nothing";
    // The process id and test name keep each test's directory apart. remove_all first clears
    // anything left from an earlier run with the same name.
    dir_ = fs::temp_directory_path() /
           ("mirl_integration_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "state");
    // MailboxTransfer writes fetched mails to this file, and the tests read it back with
    // SplitMessageFile.
    mail_file_ = (dir_ / "hostmail.$$$").string();
  }
  void TearDown() override {
    ruzirir::RuziRirCleanup();
    fs::remove_all(dir_);
  }

  int Open(const std::string& user, std::string password = "",
           std::optional<ruzirir::ConnectionProfile> profile = std::nullopt) {
    // An empty password becomes the user name followed by "-pass".
    if (password.empty()) password = user + "-pass";
    return ruzirir::SessionOpen(user, password, "127.0.0.1",
                                profile ? *profile : host_.Profile((dir_ / "state").string()));
  }

  // Writes a small mail file and returns its path.
  std::string MailFile(const std::string& name, const std::string& subject,
                       size_t body_bytes = 40) {
    const fs::path path = dir_ / name;
    std::string body;
    // The body grows in whole lines until it reaches body_bytes, so it can end up slightly longer.
    while (body.size() < body_bytes)
      body += "line of the body " + std::to_string(body.size()) + "\n";
    std::ofstream(path, std::ios::binary)
        << "From: jiro@mirl.test\nTo: taro@mirl.test\nSubject: " << subject
        << "\n\n.starts with a dot\n"
        << body;
    return path.string();
  }

  // Opens its own session, transfers into mail_file_ and closes the session. The tests read the
  // result as the number of mails written, and a negative value as failure.
  int Receive(const std::string& user, bool remove, int mode, Listener& listener) {
    const int handle = Open(user);
    const int result =
        ruzirir::MailboxTransfer(handle, listener, mail_file_, remove, mode, nullptr);
    ruzirir::SessionClose(handle);
    return result;
  }

  MailHost host_;
  fs::path dir_;
  std::string mail_file_;
};

// Each kanji code through Postfix (submission, STARTTLS, login) and back through Dovecot
// (POP3S): what arrives is, after the host's trace lines, exactly what was sent.
TEST_F(MailHostTest, SentMailArrivesByteForByteInEveryKanjiCode) {
  // The body includes a line that begins with a dot, so the comparison also covers dot-stuffing on
  // send and receive.
  std::ofstream(dir_ / "body.txt", std::ios::binary)
      << Sjis("花子さん\n\n明日の会議は10時からです。\n.で始まる行\n");
  for (const int code : {ruzirir::kKanjiJis, ruzirir::kKanjiSjis, ruzirir::kKanjiEuc}) {
    SCOPED_TRACE(code);
    MailHost::Clear("hanako");
    // A mailbox made again within the same second may give its first mail the same id.
    fs::remove_all(dir_ / "state");
    fs::create_directories(dir_ / "state");
    ruzirir::SendRequest request;
    request.from_address = "taro@mirl.test";
    request.full_name = Sjis("山田 太郎");
    request.to = Sjis("花子 <hanako@mirl.test>");
    request.subject = Sjis("会議のお知らせ");
    request.body_path = (dir_ / "body.txt").string();
    request.kanji_code = code;
    Listener listener;
    const int sender = Open("taro");
    ASSERT_EQ(ruzirir::SendBegin(sender, listener), 0) << listener.errors;
    ASSERT_EQ(ruzirir::SendMail(sender, listener, request, "Mirl3"), 0) << listener.errors;
    ruzirir::SendEnd(sender);
    ruzirir::SessionClose(sender);
    // The send returning does not mean the mail is in the mailbox yet, so the test polls the
    // count.
    ASSERT_TRUE(MailHost::WaitForCount("hanako", 1));

    ruzirir::ConnectionProfile pop3s = host_.Profile((dir_ / "state").string());
    pop3s.security = ruzirir::Security::kTlsImplicit;
    pop3s.pop_port = host_.pop3s_port;
    const int receiver = Open("hanako", "", pop3s);
    // remove is true, so the mailbox must be empty afterwards, as the last check of each pass
    // confirms.
    ASSERT_EQ(ruzirir::MailboxTransfer(receiver, listener, mail_file_, true, 0, nullptr), 1)
        << listener.errors;
    ruzirir::SessionClose(receiver);
    const auto mails = SplitMessageFile(ReadAll(mail_file_));
    ASSERT_EQ(mails.size(), 1u);
    // Rebuild the wire form with the Date and Message-ID that went out.
    std::smatch date, id;
    ASSERT_TRUE(std::regex_search(mails[0], date, std::regex("\r\nDate: ([^\r]*)\r\n")));
    ASSERT_TRUE(std::regex_search(mails[0], id, std::regex("\r\nMessage-ID: <([^>]*)>\r\n")));
    std::tm tm{};
    // strptime reads the date without its zone, and the last five characters give the offset. For
    // "+0900", the offset is 900, giving 9*60+0 = 540 minutes, and the date becomes timegm minus
    // 540*60 seconds, i.e. UTC.
    strptime(date[1].str().c_str(), "%a, %d %b %Y %H:%M:%S", &tm);
    const int offset = std::stoi(date[1].str().substr(date[1].str().size() - 5));
    ruzirir::WireContext context;
    // A negative offset also works: "-0530" gives -530/100 = -5 and -530%100 = -30, so -330
    // minutes.
    context.utc_offset_minutes = (offset / 100) * 60 + offset % 100;
    context.date = timegm(&tm) - context.utc_offset_minutes * 60;
    context.message_id = id[1];
    context.mailer = "Mirl3";
    std::string wire, error;
    ASSERT_TRUE(ruzirir::BuildWireMessage(request, context, &wire, &error)) << error;
    // Everything before our Date header was added by the host; ours + 2 skips the CRLF in front of
    // it.
    const size_t ours = mails[0].find("\r\nDate: ");
    EXPECT_EQ(mails[0].substr(ours + 2), wire);
    EXPECT_EQ(MailHost::Count("hanako"), 0);
  }
}

// The read modes with and without delete. Two mails were received before (so they are
// "read"), one is new.
TEST_F(MailHostTest, ReadModesWithAndWithoutDelete) {
  // subjects are the ones expected in the mail file, in order; left_on_host is the host's count
  // afterwards.
  struct Case {
    int mode;
    bool remove;
    std::vector<std::string> subjects;  // of the mails written
    int left_on_host;
  };
  // Each case starts with two mails already received and one new. With delete, mode 0 leaves the
  // two older mails on the host, and modes 1 and 2 leave none.
  const Case cases[] = {
      {0, false, {"new"}, 3},
      {0, true, {"new"}, 2},
      {1, false, {"old 1", "old 2", "new"}, 3},
      {1, true, {"old 1", "old 2", "new"}, 0},
      {2, false, {"new"}, 1},
      {2, true, {"new"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.remove ? " with delete" : ""));
    // A fresh state directory means only the receive below marks the two older mails as received.
    fs::remove_all(dir_ / "state");
    fs::create_directories(dir_ / "state");
    MailHost::Clear("taro");
    MailHost::Seed("taro", {MailFile("a", "old 1"), MailFile("b", "old 2")});
    Listener listener;
    // This first receive, without delete, makes the two seeded mails the "read" ones before the
    // new mail arrives.
    ASSERT_EQ(Receive("taro", false, 0, listener), 2) << listener.errors;
    MailHost::Seed("taro", {MailFile("c", "new")});

    const int handle = Open("taro");
    // A transfer with no file name is used as a count here: 1 new mail before the real transfer
    // and 0 after it, on the same handle.
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 1);
    int waiting = -1;
    const int written =
        ruzirir::MailboxTransfer(handle, listener, mail_file_, c.remove, c.mode, &waiting);
    EXPECT_EQ(written, static_cast<int>(c.subjects.size())) << listener.errors;
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 0);
    ruzirir::SessionClose(handle);
    std::vector<std::string> subjects;
    for (const std::string& mail : SplitMessageFile(ReadAll(mail_file_))) {
      std::smatch subject;
      if (std::regex_search(mail, subject, std::regex("Subject: ([^\r]*)")))
        subjects.push_back(subject[1]);
      // Every written mail must keep its dot-led body line intact.
      EXPECT_NE(mail.find("\r\n.starts with a dot\r\n"), std::string::npos);
    }
    EXPECT_EQ(subjects, c.subjects);
    EXPECT_EQ(MailHost::Count("taro"), c.left_on_host);
  }
}

// Failures are explained and change nothing: no mail is fetched, none is deleted.
TEST_F(MailHostTest, FailuresAreExplainedAndChangeNothing) {
  struct Case {
    const char* name;
    std::string password;
    std::string host;
    bool other_ca;
    const char* expected;
  };
  // Each case breaks the connection in one way. `expected` is a fragment of the library's error
  // text that must appear for both receive and send.
  const Case cases[] = {
      {"wrong password", "not-the-password", "127.0.0.1", false, "ﾛｸﾞｲﾝできませんでした"},
      {"unknown host", "", "no-such-host.invalid", false, "見つかりません"},
      {"certificate from another CA", "", "127.0.0.1", true, "証明書"},
  };
  MailHost::Clear("taro");
  MailHost::Seed("taro", {MailFile("a", "keep me")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruzirir::ConnectionProfile profile = host_.Profile((dir_ / "state").string());
    if (c.other_ca) profile.ca_file = host_.other_ca_file;
    const std::string password = c.password.empty() ? "taro-pass" : c.password;
    // SessionOpen still returns a handle for a bad host, password or CA; the failure only shows
    // when the session is used.
    const int handle = ruzirir::SessionOpen("taro", password, c.host, profile);
    ASSERT_GE(handle, 0);
    // The file is filled first, so the check below shows that a failed transfer leaves it empty
    // rather than holding old contents.
    std::ofstream(mail_file_) << "left over";
    Listener receive;
    EXPECT_LT(ruzirir::MailboxTransfer(handle, receive, mail_file_, true, 0, nullptr), 0);
    EXPECT_NE(receive.errors.find(c.expected), std::string::npos) << receive.errors;
    EXPECT_EQ(ReadAll(mail_file_), "");
    Listener send;
    EXPECT_NE(ruzirir::SendBegin(handle, send), 0);
    EXPECT_NE(send.errors.find(c.expected), std::string::npos) << send.errors;
    ruzirir::SessionClose(handle);
    // The seeded mail survives each failure even though the transfer asked for deletion.
    EXPECT_EQ(MailHost::Count("taro"), 1);
  }
  Listener listener;
  // A correct login afterwards still fetches the one mail.
  EXPECT_EQ(Receive("taro", false, 0, listener), 1) << listener.errors;
}

// Postfix refuses an unknown recipient: the send fails with Postfix's own words, and the
// known recipient of the same mail gets nothing either.
TEST_F(MailHostTest, UnknownRecipientFailsTheSend) {
  MailHost::Clear("hanako");
  std::ofstream(dir_ / "body.txt") << "hello\n";
  ruzirir::SendRequest request;
  request.from_address = "taro@mirl.test";
  // One known and one unknown recipient in the same mail.
  request.to = "hanako@mirl.test, nobody@mirl.test";
  request.subject = "to two";
  request.body_path = (dir_ / "body.txt").string();
  Listener listener;
  const int handle = Open("taro");
  ASSERT_EQ(ruzirir::SendBegin(handle, listener), 0) << listener.errors;
  EXPECT_NE(ruzirir::SendMail(handle, listener, request, "Mirl3"), 0);
  EXPECT_NE(listener.errors.find("nobody@mirl.test"), std::string::npos) << listener.errors;
  // The session stays usable for the next mail.
  request.to = "hanako@mirl.test";
  EXPECT_EQ(ruzirir::SendMail(handle, listener, request, "Mirl3"), 0) << listener.errors;
  ruzirir::SendEnd(handle);
  ruzirir::SessionClose(handle);
  // Only the second mail reaches the known recipient, so the count of 1 also shows the failed send
  // delivered nothing.
  EXPECT_TRUE(MailHost::WaitForCount("hanako", 1));
}

// The host goes away in the middle of the download: nothing is lost, nothing deleted,
// and the next receive gets every mail exactly once.
TEST_F(MailHostTest, ConnectionCutMidDownloadLosesNothing) {
  MailHost::Clear("taro");
  // The bodies are about 50000, 200000 and 1000 bytes, so a cut after 120000 relayed bytes lands
  // inside the second mail.
  MailHost::Seed("taro", {MailFile("a", "one", 50000), MailFile("b", "two", 200000),
                          MailFile("c", "three", 1000)});
  // The proxy sits in front of the implicit-TLS POP3 port, so the cut happens inside the encrypted
  // stream.
  integration::CuttingProxy proxy(host_.pop3s_port, 120000);
  ruzirir::ConnectionProfile profile = host_.Profile((dir_ / "state").string());
  profile.security = ruzirir::Security::kTlsImplicit;
  profile.pop_port = proxy.port();
  profile.timeout_seconds = 10;
  Listener listener;
  const int handle = ruzirir::SessionOpen("taro", "taro-pass", "127.0.0.1", profile);
  EXPECT_LT(ruzirir::MailboxTransfer(handle, listener, mail_file_, true, 0, nullptr), 0);
  ruzirir::SessionClose(handle);
  EXPECT_TRUE(proxy.cut());
  // The error must carry the library's fragment about deletion, and the mail file must stay empty
  // even though the first mail had passed the proxy.
  EXPECT_NE(listener.errors.find("削除していません"), std::string::npos) << listener.errors;
  EXPECT_EQ(ReadAll(mail_file_), "");
  EXPECT_EQ(MailHost::Count("taro"), 3);

  Listener again;
  // The second receive goes to the host directly, gets all three mails once each and deletes them.
  EXPECT_EQ(Receive("taro", true, 0, again), 3) << again.errors;
  EXPECT_EQ(SplitMessageFile(ReadAll(mail_file_)).size(), 3u);
  EXPECT_EQ(MailHost::Count("taro"), 0);
}

// Each way of logging in to POP3 that the host offers: USER/PASS, APOP, SASL PLAIN.
TEST_F(MailHostTest, LoginMethods) {
  MailHost::Clear("jiro");
  MailHost::Seed("jiro", {MailFile("a", "hello")});
  // An empty string keeps the profile's default login. Each options string must still let a
  // counting transfer see the one seeded mail.
  for (const char* options : {"", "AUTH=+APOP", "AUTH=PLAIN", "AUTH=LOGIN"}) {
    SCOPED_TRACE(options);
    ruzirir::ConnectionProfile profile = host_.Profile((dir_ / "state").string());
    profile.pop_login_options = options;
    Listener listener;
    const int handle = Open("jiro", "", profile);
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 1)
        << listener.errors;
    ruzirir::SessionClose(handle);
  }
}

// mirlutil: UTF-8 on the command line, CP932 inside, the library's messages in UTF-8 on
// standard error, and an exit status that says whether it worked.
TEST_F(MailHostTest, MirlutilSendsAndReceives) {
  const std::string mirlutil = std::string(MIRL_BINARY_DIR) + "/apps/mirlutil";
  // The test is skipped, not failed, when the utility binary is not built.
  if (!fs::is_regular_file(mirlutil)) GTEST_SKIP() << "mirlutil is not built";
  MailHost::Clear("saburo");
  std::ofstream(dir_ / "body.txt") << "三郎さん\n資料を添付します。\n";
  // The length argument of 10 keeps all ten bytes, including the embedded zero byte that would
  // otherwise end the literal.
  std::ofstream(dir_ / "資料.bin", std::ios::binary) << std::string("\x00\x01\xff binary", 10);
  const std::string common =
      " --host 127.0.0.1 --ca " + host_.ca_file + " --password-env MIRL_TEST_PASSWORD";
  // The password goes through the environment variable named by --password-env, standard error
  // goes to a file for the later checks, and the lambda returns the exit status.
  auto run = [&](const std::string& password, const std::string& arguments, std::string* out) {
    const std::string command = "MIRL_TEST_PASSWORD=" + password + " " + mirlutil + " " +
                                arguments + " 2>" + (dir_ / "stderr").string();
    FILE* pipe = popen(command.c_str(), "r");
    out->clear();
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, n);
    // WEXITSTATUS extracts the program's exit code from pclose's wait status.
    return WEXITSTATUS(pclose(pipe));
  };
  std::string out;
  EXPECT_EQ(run("taro-pass",
                "send" + common + " --smtp-port " + std::to_string(host_.submission_port) +
                    " --user taro --from taro@mirl.test --name '山田 太郎' --to saburo@mirl.test"
                    " --subject '資料の送付' --code sjis --attach '" +
                    (dir_ / "資料.bin").string() + "' '" + (dir_ / "body.txt").string() + "'",
                &out),
            0)
      << ReadAll(dir_ / "stderr");
  ASSERT_TRUE(MailHost::WaitForCount("saburo", 1));
  const std::string pop = common + " --pop-port " + std::to_string(host_.pop3_port) +
                          " --user saburo --state-dir " + (dir_ / "state").string();
  EXPECT_EQ(run("saburo-pass", "waiting" + pop, &out), 0);
  // The waiting command prints the number of mails on the host, one per line.
  EXPECT_EQ(out, "1\n");
  EXPECT_EQ(run("saburo-pass", "receive" + pop + " " + (dir_ / "out.txt").string(), &out), 0);
  EXPECT_EQ(out, "1\n");
  const std::string received = ReadAll(dir_ / "out.txt");
  // The attachment's non-ASCII file name must appear in the RFC 2231 filename*=UTF-8'' form.
  EXPECT_NE(received.find("filename*=UTF-8''%E8%B3%87%E6%96%99.bin"), std::string::npos)
      << received;

  // A wrong password must give exit status 1 and put the library's login error on standard error
  // in UTF-8.
  EXPECT_EQ(run("wrong", "waiting" + pop, &out), 1);
  EXPECT_NE(ReadAll(dir_ / "stderr").find("ﾛｸﾞｲﾝできませんでした"), std::string::npos)
      << ReadAll(dir_ / "stderr");
}

}  // namespace
