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

// On the wire the fourth line carries POP3 dot-stuffing. The expected file in the first test keeps
// both dots: the dot removed on receipt is put back by the message file's own stuffing.
const std::string kMail1 = "Subject: one\r\n\r\nfirst line\r\n..stuffed on the wire\r\n";
// Has a bare LF and no line end at the close. The RETR replies add CR LF before the closing dot
// line, and the expected file has CR LF where the bare LF was.
const std::string kMail2 = "Subject: two\r\n\r\nbare LF line\nlast";

// The opening of a scripted session: greeting, CAPA, USER, then PASS secret, which matches Open's
// default password. Scripts of several sessions concatenate several copies.
Steps Login() {
  return {ScriptedServer::Accept("+OK ready\r\n"),
          ScriptedServer::Exchange("CAPA", "+OK\r\nUSER\r\nUIDL\r\n.\r\n"),
          ScriptedServer::Exchange("USER taro", "+OK\r\n"),
          ScriptedServer::Exchange("PASS secret", "+OK logged in\r\n")};
}

// The sizes the host announces before mails are fetched: `count` mails of 60 bytes.
ScriptedServer::Step ListSizes(int count) {
  // For example, count 2 gives "+OK", "1 60", "2 60" and ".", each ended by CR LF, as the reply
  // expected for LIST.
  std::string reply = "+OK\r\n";
  for (int i = 1; i <= count; ++i) reply += std::to_string(i) + " 60\r\n";
  return ScriptedServer::Exchange("LIST", reply + ".\r\n");
}

// a is taken by value, so the caller's steps are left as they were and the appended copy is
// returned.
Steps Concat(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Contains(const std::vector<std::string>& lines, const std::string& prefix) {
  // rfind with position 0 only looks at the start, so this is a prefix test; for example, "DELE"
  // matches "DELE 1".
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

class Pop3ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ruzirir::RuziRirStartup(1, 1), 0);
    // The process id and the test name keep state files of different tests and runs apart.
    // Anything left from an earlier run is removed first.
    dir_ = std::filesystem::temp_directory_path() /
           ("ruzirir_pop3_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The message file lies inside dir_, so TearDown removes it along with the state file.
    mail_file_ = (dir_ / "hostmail.$$$").string();
  }
  void TearDown() override {
    ruzirir::RuziRirCleanup();
    std::filesystem::remove_all(dir_);
  }

  // The profile is filled from the fixture's fields at this moment, so a test changes
  // timeout_seconds_ or max_mail_bytes_ before calling Open. Security kNone keeps the session in
  // plain text, and the port comes from the scripted server.
  int Open(const ScriptedServer& server, const std::string& password = "secret") {
    ruzirir::ConnectionProfile profile;
    profile.security = ruzirir::Security::kNone;
    profile.state_dir = dir_.string();
    profile.timeout_seconds = timeout_seconds_;
    profile.max_mail_bytes = max_mail_bytes_;
    return ruzirir::SessionOpen("taro", password, "127.0.0.1:" + std::to_string(server.port()),
                                profile);
  }

  // This is where the received ids of user taro at this host are kept. Tests delete the file to
  // forget them, and check its absence to see that nothing was remembered.
  std::string StatePath() const { return (dir_ / ".mirl3-received-taro@127.0.0.1").string(); }

  std::filesystem::path dir_;
  std::string mail_file_;
  long timeout_seconds_ = 5;
  // 1LL << 30 is 1073741824 bytes, far above any mail in these scripts.
  long long max_mail_bytes_ = 1LL << 30;
};

TEST_F(Pop3ReceiverTest, WritesMessageFileThenRemembersAndDeletes) {
  // The fourth argument of MailboxTransfer is true here, and the script expects a DELE for each
  // mail only after both RETRs, followed by QUIT.
  ScriptedServer server(
      Concat(Login(), {
                          ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                          ListSizes(2),
                          ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                          ScriptedServer::Exchange("RETR 2", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
                          ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                          ScriptedServer::Exchange("DELE 2", "+OK\r\n"),
                          ScriptedServer::Exchange("QUIT", "+OK bye\r\n"),
                      }));
  RecordingListener listener;
  const int handle = Open(server);
  int waiting = -1;
  // The result is the number of mails received, and waiting is set to how many still wait on the
  // host: 0 once both are fetched.
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, &waiting),
      2)
      << listener.AllErrors();
  // An empty mismatch() means each command the client sent matched the script, in order.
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
  // Two sessions. The first receives uid-a without deleting it (fourth argument false); the second
  // only answers UIDL, so counting must not need LIST or RETR.
  ScriptedServer server(Concat(
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"), ListSizes(1),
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
  // Finish returns the command lines the server received; since mail was kept on the host, none of
  // them starts with DELE.
  const auto lines = server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  EXPECT_FALSE(Contains(lines, "DELE"));
}

TEST_F(Pop3ReceiverTest, DeleteReadFirstDeletesOnlyMailAlreadyReceived) {
  // In the second session uid-b, now listed as mail 2, is fetched. Then only mail 1 (uid-a,
  // received before) is deleted, so the mail just received stays on the host.
  ScriptedServer server(Concat(
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"), ListSizes(1),
                       ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
      Concat(Login(),
             {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"), ListSizes(2),
              ScriptedServer::Exchange("RETR 2", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
              ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
              ScriptedServer::Exchange("QUIT", "+OK\r\n")})));
  RecordingListener listener;
  const int handle = Open(server);
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kUnreadOnly, nullptr),
      1);
  // Returns 1 for uid-b alone; uid-a is not fetched again.
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kDeleteReadFirst,
                                     nullptr),
            1)
      << listener.AllErrors();
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  // The file holds only the second transfer's mail, so each transfer writes the file anew rather
  // than adding to the first one's mail.
  EXPECT_EQ(ReadAll(mail_file_), "Subject: two\r\n\r\nbare LF line\r\nlast\r\n.\r\n");
}

// A DELE the host refuses: the mail stays on the host, and it still counts as received,
// so it does not come again.
TEST_F(Pop3ReceiverTest, RefusedDeleteKeepsMailRememberedAsReceived) {
  // Three sessions. The second ends after the refused DELE 1 with no QUIT, as a refusal ends the
  // connection in these scripts; the third only counts.
  ScriptedServer server(Concat(
      Concat(
          Concat(Login(),
                 {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"), ListSizes(1),
                  ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                  ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
          Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                           ListSizes(2),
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
  // The result still counts uid-b, received in this call, though deleting uid-a failed.
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, refused, mail_file_, false, ruzirir::kDeleteReadFirst,
                                     nullptr),
            1);
  // Said once, and truthfully: the mail was received, only its deletion failed.
  ASSERT_EQ(refused.errors.size(), 1u) << refused.AllErrors();
  // The error carries the host's reply and says the deletion failed (削除できませんでした). It must not say
  // that receiving failed (受信できませんでした).
  EXPECT_NE(refused.errors[0].find("mailbox is locked"), std::string::npos) << refused.errors[0];
  EXPECT_NE(refused.errors[0].find("削除できませんでした"), std::string::npos) << refused.errors[0];
  EXPECT_EQ(refused.errors[0].find("受信できませんでした"), std::string::npos) << refused.errors[0];
  EXPECT_EQ(ReadAll(mail_file_), "Subject: two\r\n\r\nbare LF line\r\nlast\r\n.\r\n");
  // Both ids are remembered, the one whose deletion was refused included, so nothing is waiting.
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 0)
      << listener.AllErrors();
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
}

// A host without UIDL cannot tell us later which mail we have: keeping mail on the host
// is refused before anything is fetched, receiving with delete works.
TEST_F(Pop3ReceiverTest, HostWithoutUidl) {
  // A refused UIDL is followed by a fresh login in each call. The first call then sees only LIST
  // and stops without RETR; the second fetches and deletes mail 1.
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
  // Keeping mail on the host needs UIDL, so this call fails with -1 and gives one error naming
  // UIDL.
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, keep, mail_file_, false, ruzirir::kUnreadOnly, nullptr), -1);
  ASSERT_EQ(keep.errors.size(), 1u);
  EXPECT_NE(keep.errors[0].find("UIDL"), std::string::npos) << keep.errors[0];
  // ReadAll gives an empty string for both an empty and an absent file, so either passes.
  EXPECT_EQ(ReadAll(mail_file_), "");

  RecordingListener remove;
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, remove, mail_file_, true, ruzirir::kUnreadOnly, nullptr), 1)
      << remove.AllErrors();
  const auto lines = server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  // There is exactly one RETR 1 across all four sessions, so the refused call fetched nothing.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RETR 1"), 1);
}

TEST_F(Pop3ReceiverTest, RefusedLoginReportsTheHostsReply) {
  // The script ends at the refused PASS; nothing after it is expected.
  ScriptedServer server(
      {ScriptedServer::Accept("+OK ready\r\n"),
       ScriptedServer::Exchange("CAPA", "+OK\r\nUSER\r\nUIDL\r\n.\r\n"),
       ScriptedServer::Exchange("USER taro", "+OK\r\n"),
       ScriptedServer::Exchange("PASS wrong", "-ERR [AUTH] Authentication failed.\r\n")});
  RecordingListener listener;
  const int handle = Open(server, "wrong");
  // Any negative result counts as failure here. The single error must name the login (ﾛｸﾞｲﾝ) and
  // quote the host's own text.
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
    // Passed to RecordingListener. The cancelled case gives 1 and a script with only RETR 1, so
    // its transfer must stop before asking for mail 2.
    long cancel_at;
  };
  // In the first case the reply to RETR 2 stops partway through the body of mail two.
  const Case cases[] = {
      {"dropped mid-RETR",
       {ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
        ScriptedServer::Drop("RETR 2", "+OK\r\nSubject: two\r\n\r\nhalf of the bo")},
       -1},
      {"cancelled", {ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty directory, so neither a state file nor a message file from
    // the case before carries over.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Steps steps = Concat(
        Login(),
        {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"), ListSizes(2)});
    steps = Concat(steps, c.tail);
    // The next count sees both mails as waiting.
    steps = Concat(
        steps,
        Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n")}));
    ScriptedServer server(steps);
    RecordingListener listener(c.cancel_at);
    const int handle = Open(server);
    // Even with delete asked for (true), the script holds no DELE, since a failed transfer must
    // not delete.
    EXPECT_EQ(
        ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, nullptr),
        -1);
    EXPECT_FALSE(listener.errors.empty());
    // Mail 1 arrived whole, yet the file ends up empty.
    EXPECT_EQ(ReadAll(mail_file_), "");
    RecordingListener counter;
    // Counting in a new session finds both mails waiting, so neither id was remembered.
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
  // Both sessions expect PASS secret from Login. The second is opened with an empty password, so
  // an empty mismatch shows the earlier password was sent. The empty UIDL listings make each count
  // 0.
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
    // On the first receiving progress report, made with done at 0, the handler calls back into the
    // session under way and then asks to close it.
    bool Progress(Phase phase, long done, long total) override {
      if (phase == Phase::kReceiving && done == 0 && !meddled) {
        meddled = true;
        RecordingListener inner;
        // Expected to fail with -1 and an error containing 通信中, since the session is busy with the
        // outer transfer.
        nested_result = ruzirir::MailboxTransfer(handle, inner, "", false, 0, nullptr);
        nested_errors = inner.AllErrors();
        ruzirir::SessionClose(handle);
      }
      // Passes the call on, so RecordingListener still records it and returns its answer.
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
                          ListSizes(1),
                          ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                          ScriptedServer::Exchange("QUIT", "+OK\r\n"),
                      }));
  Meddler listener;
  listener.handle = Open(server);
  // The outer transfer is unaffected by the nested calls: it still receives the one mail, and the
  // script ends with QUIT.
  EXPECT_EQ(ruzirir::MailboxTransfer(listener.handle, listener, mail_file_, false, 0, nullptr), 1)
      << listener.AllErrors();
  EXPECT_EQ(listener.nested_result, -1);
  EXPECT_NE(listener.nested_errors.find("通信中"), std::string::npos) << listener.nested_errors;
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  // The close asked for during the transfer has happened since.
  RecordingListener after;
  // By now the handle has been closed, so a new call on it fails with an error.
  EXPECT_EQ(ruzirir::MailboxTransfer(listener.handle, after, "", false, 0, nullptr), -1);
  EXPECT_FALSE(after.errors.empty());
}

// Listings a host may send: an endless line, or a mailbox of very many mails. The first is
// refused at once with a message, the second is counted.
TEST_F(Pop3ReceiverTest, ListingsAreReadAtAFixedCostPerMail) {
  std::string many = "+OK\r\n";
  // 300000 UIDL lines, several megabytes in all; the count must come back exact.
  constexpr int kMany = 300000;
  for (int i = 1; i <= kMany; ++i) many += std::to_string(i) + " uid-" + std::to_string(i) + "\r\n";
  many += ".\r\n";
  // 8 << 20 is 8388608 bytes of 'x' with no CR LF, sent where a listing line is expected.
  const std::string endless_line(8 << 20, 'x');
  struct Case {
    const char* name;
    Steps steps;
    int waiting;  // -1: refused
  };
  // In the first two cases the script ends with the unfinished line, so the client has to refuse
  // it without the host ever ending it. In the second case the line comes in the LIST reply, after
  // the fresh login that follows the refused UIDL.
  const Case cases[] = {
      {"endless UIDL line",
       Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 " + endless_line)}), -1},
      {"endless LIST line of a host without UIDL",
       Concat(Concat(Login(), {ScriptedServer::Exchange("UIDL", "-ERR unknown command\r\n")}),
              Concat(Login(), {ScriptedServer::Exchange("LIST", "+OK\r\n" + endless_line)})),
       -1},
      {"many mails", Concat(Login(), {ScriptedServer::Exchange("UIDL", many)}), kMany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.steps);
    RecordingListener listener;
    const int handle = Open(server);
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), c.waiting)
        << listener.AllErrors();
    // A refused listing gives exactly one error, and it must mention the listing (一覧).
    if (c.waiting < 0) {
      ASSERT_EQ(listener.errors.size(), 1u) << listener.AllErrors();
      EXPECT_NE(listener.errors[0].find("一覧"), std::string::npos) << listener.errors[0];
    }
    ruzirir::SessionClose(handle);
    server.Finish();
  }
}

// A mail that does not end where the host said it would, or passes the configured limit:
// the receive stops with a message, the file is empty, nothing is deleted or remembered.
TEST_F(Pop3ReceiverTest, MailThatNeverEndsStopsTheReceive) {
  // 3 << 20 is 3145728 bytes of 'y' in one line: far beyond a 60-byte announcement, and above the
  // 1048576-byte limit of the second case.
  const std::string flood = "Subject: flood\r\n\r\n" + std::string(3 << 20, 'y') + "\r\n.\r\n";
  struct Case {
    const char* name;
    long long limit;
    std::string sizes;
    const char* says;
  };
  // In the first case LIST says 60 bytes against a 1 GiB limit, so the error quotes the announced
  // size (60 ﾊﾞｲﾄ). In the second, LIST announces 900000, under the 1 << 20 limit, so the stop
  // comes from the data itself passing the limit, quoted as 1048576.
  const Case cases[] = {
      {"far past the announced size", 1LL << 30, "+OK\r\n1 60\r\n2 60\r\n.\r\n", "60 ﾊﾞｲﾄ"},
      {"past the configured limit", 1 << 20, "+OK\r\n1 60\r\n2 900000\r\n.\r\n", "1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Open, which copies it into the profile.
    max_mail_bytes_ = c.limit;
    ScriptedServer server(
        Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n"),
                         ScriptedServer::Exchange("LIST", c.sizes),
                         ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                         ScriptedServer::Exchange("RETR 2", "+OK\r\n" + flood)}));
    RecordingListener listener;
    const int handle = Open(server);
    EXPECT_EQ(
        ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, nullptr),
        -1);
    ruzirir::SessionClose(handle);
    const auto lines = server.Finish();
    ASSERT_EQ(listener.errors.size(), 1u) << listener.AllErrors();
    EXPECT_NE(listener.errors[0].find(c.says), std::string::npos) << listener.errors[0];
    // The error must also say that nothing was deleted (削除していません).
    EXPECT_NE(listener.errors[0].find("削除していません"), std::string::npos) << listener.errors[0];
    EXPECT_EQ(ReadAll(mail_file_), "");
    EXPECT_FALSE(Contains(lines, "DELE"));
    // No state file at all, so uid-a, which arrived whole, is not remembered either.
    EXPECT_FALSE(std::filesystem::exists(StatePath()));
  }
}

// A mail the host will not hand over (RETR answered -ERR), or one above the configured
// limit, stays on the host and is named; the others are received and deleted, and the next
// receive tries it again.
TEST_F(Pop3ReceiverTest, MailTheHostCannotGiveIsLeftForTheNextReceive) {
  // Three mails; in both cases mail 2 (uid-b) is the one the host cannot give.
  const std::string listing = "+OK\r\n1 uid-a\r\n2 uid-b\r\n3 uid-c\r\n.\r\n";
  const std::string mail3 = "Subject: three\r\n\r\nthird\r\n";
  // The next receive: uid-b is now mail 1 on the host, and is fetched and deleted as DELE 1.
  const Steps next_time =
      Concat(Login(), {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-b\r\n.\r\n"), ListSizes(1),
                       ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
                       ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")});
  struct Case {
    const char* name;
    long long limit;
    Steps steps;
    const char* why;
  };
  // When RETR 2 is refused, the second login checks UIDL again but asks for no LIST and no second
  // RETR 1. Above the limit, LIST shows mail 2 at 5000 bytes against a limit of 1000, so RETR 2 is
  // never sent.
  const Case cases[] = {
      {"refused", 1LL << 30,
       Concat(Concat(Login(), {ScriptedServer::Exchange("UIDL", listing), ListSizes(3),
                               ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                               ScriptedServer::Exchange("RETR 2", "-ERR message is locked\r\n")}),
              // libcurl closes the connection after a refusal: logged in again, the
              // listing is checked before the numbers are used.
              Concat(Login(), {ScriptedServer::Exchange("UIDL", listing),
                               ScriptedServer::Exchange("RETR 3", "+OK\r\n" + mail3 + ".\r\n"),
                               ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                               ScriptedServer::Exchange("DELE 3", "+OK\r\n"),
                               ScriptedServer::Exchange("QUIT", "+OK\r\n")})),
       "message is locked"},
      {"above the limit", 1000,
       Concat(Login(), {ScriptedServer::Exchange("UIDL", listing),
                        ScriptedServer::Exchange("LIST", "+OK\r\n1 60\r\n2 5000\r\n3 60\r\n.\r\n"),
                        ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                        ScriptedServer::Exchange("RETR 3", "+OK\r\n" + mail3 + ".\r\n"),
                        ScriptedServer::Exchange("DELE 1", "+OK\r\n"),
                        ScriptedServer::Exchange("DELE 3", "+OK\r\n"),
                        ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
       "5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the ids of the previous case; otherwise uid-a and uid-c, remembered there, would not
    // be fetched again.
    std::filesystem::remove(StatePath());
    max_mail_bytes_ = c.limit;
    ScriptedServer server(Concat(c.steps, next_time));
    RecordingListener listener;
    const int handle = Open(server);
    int waiting = -1;
    // Two mails are received, and one, uid-b, is still waiting.
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly,
                                       &waiting),
              2)
        << listener.AllErrors();
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(ReadAll(mail_file_),
              "Subject: one\r\n\r\nfirst line\r\n..stuffed on the wire\r\n.\r\n"
              "Subject: three\r\n\r\nthird\r\n.\r\n");
    ASSERT_EQ(listener.errors.size(), 1u) << listener.AllErrors();
    // The one error names the mail by number and id, and gives the reason.
    EXPECT_NE(listener.errors[0].find("ﾒｰﾙ 2 (uid-b)"), std::string::npos) << listener.errors[0];
    EXPECT_NE(listener.errors[0].find(c.why), std::string::npos) << listener.errors[0];

    // Restored before Open, so the next session can take mail two.
    max_mail_bytes_ = 1LL << 30;
    ruzirir::SessionClose(handle);
    const int again = Open(server);
    RecordingListener next;
    EXPECT_EQ(
        ruzirir::MailboxTransfer(again, next, mail_file_, true, ruzirir::kUnreadOnly, nullptr), 1)
        << next.AllErrors();
    EXPECT_EQ(ReadAll(mail_file_), "Subject: two\r\n\r\nbare LF line\r\nlast\r\n.\r\n");
    ruzirir::SessionClose(again);
    const auto lines = server.Finish();
    EXPECT_EQ(server.mismatch(), "");
    // Neither session deletes a mail numbered 2, because mail 2 of the first session was never
    // received.
    EXPECT_FALSE(Contains(lines, "DELE 2"));
  }
}

// A host without UIDL, receiving with delete: when the deletions may have happened (the
// reply to QUIT is lost) or a DELE fails, the mails are kept in the file, never emptied.
TEST_F(Pop3ReceiverTest, WithoutUidlDownloadedMailIsKeptWhenTheDeletionIsInDoubt) {
  // Both cases get a refused UIDL, a fresh login, a one-mail LIST and mail 1 whole; only what
  // happens around DELE differs.
  const Steps no_uidl =
      Concat(Concat(Login(), {ScriptedServer::Exchange("UIDL", "-ERR unknown command\r\n")}),
             Concat(Login(), {ScriptedServer::Exchange("LIST", "+OK\r\n1 60\r\n.\r\n"),
                              ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n")}));
  struct Case {
    const char* name;
    Steps tail;
    const char* says;
  };
  // In the first case the DELE is accepted but QUIT gets no reply, so whether the host deleted is
  // unknown (分かりません). In the second the host refuses the DELE with its own reason.
  const Case cases[] = {
      {"reply to QUIT lost",
       {ScriptedServer::Exchange("DELE 1", "+OK\r\n"), ScriptedServer::Drop("QUIT", "")},
       "分かりません"},
      {"DELE refused",
       {ScriptedServer::Exchange("DELE 1", "-ERR permission denied\r\n")},
       "permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(Concat(no_uidl, c.tail));
    RecordingListener listener;
    const int handle = Open(server);
    // The call fails, yet unlike the failures above the file keeps mail one. Without UIDL nothing
    // can be remembered, and the mail may already be gone from the host.
    EXPECT_EQ(
        ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, nullptr),
        -1);
    ruzirir::SessionClose(handle);
    server.Finish();
    EXPECT_EQ(server.mismatch(), "");
    EXPECT_EQ(ReadAll(mail_file_),
              "Subject: one\r\n\r\nfirst line\r\n..stuffed on the wire\r\n.\r\n");
    ASSERT_EQ(listener.errors.size(), 1u) << listener.AllErrors();
    EXPECT_NE(listener.errors[0].find(c.says), std::string::npos) << listener.errors[0];
    // The error must say the mail was left in the receive file (受信ﾌｧｲﾙに残しました).
    EXPECT_NE(listener.errors[0].find("受信ﾌｧｲﾙに残しました"), std::string::npos)
        << listener.errors[0];
  }
}

// Any id the host may use is remembered as it is: one that starts with "#" (the comment
// mark of the state file) or holds "%" does not come again. A state file of the earlier
// form still reads.
TEST_F(Pop3ReceiverTest, AnyLegalIdIsRemembered) {
  // One id starts with "#" and one holds "%". The first transfer receives both without deleting,
  // and the next count must find neither waiting.
  const std::string odd_ids = "+OK\r\n1 #1\r\n2 %41\r\n.\r\n";
  ScriptedServer server(Concat(
      Concat(Login(), {ScriptedServer::Exchange("UIDL", odd_ids), ListSizes(2),
                       ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
                       ScriptedServer::Exchange("RETR 2", "+OK\r\n" + kMail2 + "\r\n.\r\n"),
                       ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
      Concat(Concat(Login(), {ScriptedServer::Exchange("UIDL", odd_ids),
                              ScriptedServer::Exchange("QUIT", "+OK\r\n")}),
             Concat(Login(), {ScriptedServer::Exchange(
                                 "UIDL", "+OK\r\n1 uid-old\r\n2 A\r\n3 uid-new\r\n.\r\n")}))));
  RecordingListener listener;
  const int handle = Open(server);
  EXPECT_EQ(
      ruzirir::MailboxTransfer(handle, listener, mail_file_, false, ruzirir::kUnreadOnly, nullptr),
      2)
      << listener.AllErrors();
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 0)
      << listener.AllErrors();

  {
    // Overwrites the state file in the earlier form: a comment line, then ids one per line. The
    // inner block closes the stream before the next transfer reads it.
    std::ofstream old(StatePath(), std::ios::binary | std::ios::trunc);
    old << "# received mail ids of one account, one a line\nuid-old\nA\n";
  }
  // The third session lists uid-old, A and uid-new. The first two are in the written file, so only
  // uid-new waits.
  EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, "", false, 0, nullptr), 1)
      << listener.AllErrors();
  ruzirir::SessionClose(handle);
  server.Finish();
  EXPECT_EQ(server.mismatch(), "");
}

// A host that stops answering: every command ends after the time-out, the goodbye too,
// and what that means for the mails is said.
TEST_F(Pop3ReceiverTest, SilentHostEndsEachCommandAfterTheTimeOut) {
  // One second keeps each silent step short. It is set once before the loop, since every case
  // opens its own session afterwards.
  timeout_seconds_ = 1;
  struct Case {
    const char* name;
    Steps tail;
    int result;
    const char* says;
    const char* file;
  };
  // An empty reply means the host sends nothing. The first case must report a time-out (時間切れ). The
  // second stops halfway through a mail and says nothing was deleted. In the third the mail is
  // received and deleted but QUIT goes unanswered, so the call returns 1, says the outcome is
  // unknown and keeps the mail in the file.
  const Case cases[] = {
      {"silent after UIDL", {ScriptedServer::Exchange("UIDL", "")}, -1, "時間切れ", ""},
      {"silent in the middle of a mail",
       {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"), ListSizes(1),
        ScriptedServer::Exchange("RETR 1", "+OK\r\nSubject: one\r\n\r\nhalf")},
       -1,
       "削除していません",
       ""},
      {"silent after QUIT",
       {ScriptedServer::Exchange("UIDL", "+OK\r\n1 uid-a\r\n.\r\n"), ListSizes(1),
        ScriptedServer::Exchange("RETR 1", "+OK\r\n" + kMail1 + ".\r\n"),
        ScriptedServer::Exchange("DELE 1", "+OK\r\n"), ScriptedServer::Exchange("QUIT", "")},
       1,
       "分かりません",
       "Subject: one\r\n\r\nfirst line\r\n..stuffed on the wire\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no remembered ids.
    std::filesystem::remove(StatePath());
    ScriptedServer server(Concat(Login(), c.tail));
    RecordingListener listener;
    const int handle = Open(server);
    EXPECT_EQ(
        ruzirir::MailboxTransfer(handle, listener, mail_file_, true, ruzirir::kUnreadOnly, nullptr),
        c.result);
    ruzirir::SessionClose(handle);
    const auto lines = server.Finish();
    EXPECT_EQ(server.mismatch(), "");
    // Every case gives exactly one error, the time-out included.
    ASSERT_EQ(listener.errors.size(), 1u) << listener.AllErrors();
    EXPECT_NE(listener.errors[0].find(c.says), std::string::npos) << listener.errors[0];
    EXPECT_EQ(ReadAll(mail_file_), c.file);
  }
}

}  // namespace
