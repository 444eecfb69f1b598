// Receiving against a scripted POP3 host: what goes into the message file, and that
// nothing is deleted or remembered unless the whole file is on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lib/ruzirir/ruzirir.h"
#include "recording_listener.h"
#include "scripted_server.h"

namespace {

using ruzirir_test::RecordingListener;
using ruzirir_test::ScriptedServer;
using Steps = std::vector<ScriptedServer::Step>;

const std::string kMail1 = "Subject: one\r\n\r\nfirst line\r\n..stuffed on the wire\r\n";
const std::string kMail2 = "Subject: two\r\n\r\nbare LF line\nlast";

Steps Login() {
  return {ScriptedServer::Accept("+OK ready\r\n"),
          ScriptedServer::Exchange("CAPA", "+OK\r\nUSER\r\nUIDL\r\n.\r\n"),
          ScriptedServer::Exchange("USER taro", "+OK\r\n"),
          ScriptedServer::Exchange("PASS secret", "+OK logged in\r\n")};
}

Steps Concat(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Contains(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

class Pop3ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ruzirir::RuziRirStartup(1, 1), 0);
    dir_ = std::filesystem::temp_directory_path() /
           ("ruzirir_pop3_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    mail_file_ = (dir_ / "hostmail.$$$").string();
  }
  void TearDown() override {
    ruzirir::RuziRirCleanup();
    std::filesystem::remove_all(dir_);
  }

  int Open(const ScriptedServer& server, const std::string& password = "secret") {
    ruzirir::ConnectionProfile profile;
    profile.security = ruzirir::Security::kNone;
    profile.state_dir = dir_.string();
    profile.timeout_seconds = 5;
    return ruzirir::SessionOpen("taro", password, "127.0.0.1:" + std::to_string(server.port()),
                                profile);
  }

  std::filesystem::path dir_;
  std::string mail_file_;
};

TEST_F(Pop3ReceiverTest, WritesMessageFileThenRemembersAndDeletes) {
  ScriptedServer server(
      Concat(Login(), {
                          ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                          ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                          ScriptedServer::Exchange("RETR 2", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
                          ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                          ScriptedServer::Exchange("DELE 2", "+OK\r\n"),
                          ScriptedServer::Exchange("QUIT", "+OK bye\r\n"),
                      }));
  RecordingListener listener;
  const int handle = Open(server);
  int waiting = -1;
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, &waiting),
      2)
      << listener.AllErrors();
  EXPECT_EQ(server.mismatch(), "");
  server.Finish();
  EXPECT_EQ(waiting, 0);
  // Dot-stuffing of the message file, CR LF everywhere, a "." line after each mail.
  EXPECT_EQ(ReadAll(mail_file_),
            "Subject: one\r\n\r\nfirst line\r\n..stuffed on the wire\r\n.\r\n"
            "Subject: two\r\n\r\nbare LF line\r\nlast\r\n.\r\n");
  ruzirir::SessionClose(handle);
}

TEST_F(Pop3ReceiverTest, UnreadOnlyRemembersReceivedMailAcrossSessions) {
  ScriptedServer server(Concat(
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"),
                       ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")})));
  RecordingListener listener;
  const int handle = Open(server);
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kUnreadOnly, nullptr),
      1)
      << listener.AllErrors();
  // Counting: only uid-b is new.
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 1)
      << listener.AllErrors();
  const auto lines = server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  EXPECT_FALSE(Contains(lines, "DELE"));
}

TEST_F(Pop3ReceiverTest, DeleteReadFirstDeletesOnlyMailAlreadyReceived) {
  ScriptedServer server(Concat(
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"),
                       ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                       ScriptedServer::Exchange("RETR 2", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
                       ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")})));
  RecordingListener listener;
  const int handle = Open(server);
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kUnreadOnly, nullptr),
      1);
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kDeleteReadFirst,
                                     nullptr),
            1)
      << listener.AllErrors();
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  EXPECT_EQ(ReadAll(mail_file_), "Subject: two\r\n\r\nbare LF line\r\nlast\r\n.\r\n");
}

// A DELE the host refuses: the mail stays on the host, and it still counts as received,
// so it does not come again.
TEST_F(Pop3ReceiverTest, RefusedDeleteKeepsMailRememberedAsReceived) {
  ScriptedServer server(Concat(
      Concat(
          Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"),
                           ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                           ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
          Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                           ScriptedServer::Exchange("RETR 2", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
                           ScriptedServer::Exchange("DELE 1", "-ERR mailbox is locked\r\n")})),
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")})));
  RecordingListener listener;
  const int handle = Open(server);
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kUnreadOnly, nullptr),
      1);
  RecordingListener refused;
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, refused, mail_file_, false, ruzirir::kDeleteReadFirst,
                                     nullptr),
            1);
  EXPECT_NE(refused.AllErrors().find("mailbox is locked"), std::string::npos)
      << refused.AllErrors();
  EXPECT_EQ(ReadAll(mail_file_), "Subject: two\r\n\r\nbare LF line\r\nlast\r\n.\r\n");
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 0)
      << listener.AllErrors();
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
}

// A host without UIDL cannot tell us later which mail we have: keeping mail on the host
// is refused before anything is fetched, receiving with delete works.
TEST_F(Pop3ReceiverTest, HostWithoutUidl) {
  const Steps no_uidl = {ScriptedServer::Exchange("UIDL", "-ERR unknown command\r\n")};
  ScriptedServer server(Concat(
      Concat(Concat(Login(), no_uidl),
             Concat(Login(), {ScriptedServer::Exchange("LIST", "+OK\r\n1 120\r\n.\r\n")})),
      Concat(Concat(Login(), no_uidl),
             Concat(Login(), {ScriptedServer::Exchange("LIST", "+OK\r\n1 120\r\n.\r\n"),
                              ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                              ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                              ScriptedServer::Exchange("QUIT", "+OK\r\n")}))));
  RecordingListener keep;
  const int handle = Open(server);
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, keep, mail_file_, false, ruzirir::kUnreadOnly, nullptr), -1);
  ASSERT_EQ(keep.errors.size(), 1u);
  EXPECT_NE(keep.errors[0].find("UIDL"), std::string::npos) << keep.errors[0];
  EXPECT_EQ(ReadAll(mail_file_), "");

  RecordingListener remove;
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, remove, mail_file_, true, ruzirir::kUnreadOnly, nullptr), 1)
      << remove.AllErrors();
  const auto lines = server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RETR 1"), 1);
}

TEST_F(Pop3ReceiverTest, RefusedLoginReportsTheHostsReply) {
  ScriptedServer server(
      {ScriptedServer::Accept("+OK ready\r\n"),
       ScriptedServer::Exchange("CAPA", "+OK\r\nUSER\r\nUIDL\r\n.\r\n"),
       ScriptedServer::Exchange("USER taro", "+OK\r\n"),
       ScriptedServer::Exchange("PASS wrong", "-ERR [AUTH] Authentication failed.\r\n")});
  RecordingListener listener;
  const int handle = Open(server, "wrong");
  EXPECT_LT(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 0);
  server.Finish();
  ASSERT_EQ(listener.errors.size(), 1u);
  EXPECT_NE(listener.errors[0].find("ﾛｸﾞｲﾝ"), std::string::npos) << listener.errors[0];
  EXPECT_NE(listener.errors[0].find("Authentication failed"), std::string::npos)
      << listener.errors[0];
}

// The connection breaks in the middle of the second mail, or the user cancels: the
// transfer fails, the file holds nothing to append, nothing is deleted or remembered.
TEST_F(Pop3ReceiverTest, InterruptedTransferKeepsEverythingOnTheHost) {
  struct Case {
    const char* name;
    Steps tail;
    long cancel_at;
  };
  const Case cases[] = {
      {"dropped mid-RETR",
       {ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
        ScriptedServer::Drop("RETR 2", "+OK\r\nSubject: two\r\n\r\nhalf of the bo")},
       -1},
      {"cancelled", {ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n")}, 1},
      {"error reply to RETR",
       {ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
        ScriptedServer::Exchange("RETR 2", "-ERR message is gone\r\n")},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Steps steps =
        Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n")});
    steps = Concat(steps, c.tail);
    // The next count sees both mails as waiting.
    steps = Concat(
        steps,
        Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n")}));
    ScriptedServer server(steps);
    RecordingListener listener(c.cancel_at);
    const int handle = Open(server);
    EXPECT_EQ(
        ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, nullptr),
        -1);
    EXPECT_FALSE(listener.errors.empty());
    EXPECT_EQ(ReadAll(mail_file_), "");
    RecordingListener counter;
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, counter, "", false, 0, nullptr), 2)
        << counter.AllErrors();
    const auto lines = server.Finish();
    EXPECT_EQ(server.mismatch(), "");
    EXPECT_FALSE(Contains(lines, "DELE"));
    ruzirir::SessionClose(handle);
  }
}

// The send editor opens its session without a password; it logs in with the password
// of the last successful login of the same user at the same host.
TEST_F(Pop3ReceiverTest, EmptyPasswordUsesTheLastSuccessfulLogin) {
  ScriptedServer server(Concat(Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n.\r\n"),
                                                ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
                               Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n.\r\n"),
                                                ScriptedServer::Exchange("QUIT", "+OK\r\n")})));
  RecordingListener listener;
  const int first = Open(server);
  EXPECT_EQ(ruzirir::MailboxTransfer(first, listener, "", false, 0, nullptr), 0)
      << listener.AllErrors();
  const int second = Open(server, "");
  EXPECT_EQ(ruzirir::MailboxTransfer(second, listener, "", false, 0, nullptr), 0)
      << listener.AllErrors();
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
}

// The caller's progress handler runs other code while a transfer is under way; calling
// into the same session then is refused, and closing it waits until the transfer is done.
TEST_F(Pop3ReceiverTest, SessionCannotBePulledAwayDuringATransfer) {
  class Meddler : public RecordingListener {
   public:
    bool Progress(Phase phase, long done, long total) override {
      if (phase == Phase::kReceiving && done == 0 && !meddled) {
        meddled = true;
        RecordingListener inner;
        nested_result = ruzirir::MailboxTransfer(handle, inner, "", false, 0, nullptr);
        nested_errors = inner.AllErrors();
        ruzirir::SessionClose(handle);
      }
      return RecordingListener::Progress(phase, done, total);
    }
    int handle = -1;
    bool meddled = false;
    int nested_result = 0;
    std::string nested_errors;
  };
  ScriptedServer server(
      Concat(Login(), {
                          ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"),
                          ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                          ScriptedServer::Exchange("QUIT", "+OK\r\n"),
                      }));
  Meddler listener;
  listener.handle = Open(server);
  EXPECT_EQ(ruzirir::MailboxTransfer(listener.handle, listener, mail_file_, false, 0, nullptr), 1)
      << listener.AllErrors();
  EXPECT_EQ(listener.nested_result, -1);
  EXPECT_NE(listener.nested_errors.find("通信中"), std::string::npos) << listener.nested_errors;
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  // The close asked for during the transfer has happened since.
  RecordingListener after;
  EXPECT_EQ(ruzirir::MailboxTransfer(listener.handle, after, "", false, 0, nullptr), -1);
  EXPECT_FALSE(after.errors.empty());
}

}  // namespace
