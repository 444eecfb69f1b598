// Sending against a scripted SMTP host: the envelope, dot-stuffing done once, and a
// refused recipient failing the send with the host's reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "lib/ruzirir/ruzirir.h"
#include "recording_listener.h"
#include "scripted_server.h"

namespace {

using ruzirir_test::RecordingListener;
using ruzirir_test::ScriptedServer;
using Steps = std::vector<ScriptedServer::Step>;

// The opening every script shares: a 220 greeting, any EHLO answered with 8BITMIME in the list,
// then an expected NOOP.
Steps Greeting() {
  return {ScriptedServer::Accept("220 fake ESMTP\r\n"),
          ScriptedServer::Exchange("EHLO *", "250-fake\r\n250 8BITMIME\r\n"),
          ScriptedServer::Exchange("NOOP", "250 ok\r\n")};
}

// Takes a by value and appends b, so the shared greeting steps come before the test's own steps.
Steps Concat(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SmtpSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ruzirir::RuziRirStartup(1, 1), 0);
    // The process id in the name keeps parallel test processes from sharing a directory.
    dir_ = std::filesystem::temp_directory_path() / ("ruzirir_smtp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // A line that starts with "." and a bare LF line end.
    std::ofstream(dir_ / "body.txt", std::ios::binary) << ".dot line\nplain\r\n..two dots\n";
    request_.from_address = "taro@mirl.test";
    request_.to = "hanako@mirl.test";
    // The Bcc address must get its own RCPT TO but must appear in no data line; the first test
    // checks both.
    request_.bcc = "Hidden <jiro@mirl.test>";
    request_.subject = "test";
    request_.body_path = (dir_ / "body.txt").string();
    request_.kanji_code = ruzirir::kKanjiJis;
  }
  void TearDown() override {
    ruzirir::RuziRirCleanup();
    std::filesystem::remove_all(dir_);
  }

  int Open(const ScriptedServer& server) {
    ruzirir::ConnectionProfile profile;
    profile.security = ruzirir::Security::kNone;
    profile.timeout_seconds = 5;
    return ruzirir::SessionOpen("taro", "secret",
                                "smtp://127.0.0.1:" + std::to_string(server.port()), profile);
  }

  std::filesystem::path dir_;
  ruzirir::SendRequest request_;
};

// The Data step records message lines as received, before any dot-unstuffing. So ".dot line" must
// arrive as "..dot line", and "..two dots" as "...two dots". A count of 1 for each shows the dot
// was doubled exactly once. "plain" shows up as its own line only if the bare LF before it was
// sent as CR LF.
TEST_F(SmtpSenderTest, SendsEnvelopeAndStuffsDotsOnce) {
  ScriptedServer server(
      Concat(Greeting(), {
                             ScriptedServer::Exchange("MAIL FROM:<taro@mirl.test>", "250 ok\r\n"),
                             ScriptedServer::Exchange("RCPT TO:<hanako@mirl.test>", "250 ok\r\n"),
                             ScriptedServer::Exchange("RCPT TO:<jiro@mirl.test>", "250 ok\r\n"),
                             ScriptedServer::Exchange("DATA", "354 go on\r\n"),
                             ScriptedServer::Data("250 queued\r\n"),
                             ScriptedServer::Exchange("QUIT", "221 bye\r\n"),
                         }));
  RecordingListener listener;
  const int handle = Open(server);
  // mismatch() tells from the server side which step went wrong when the begin fails.
  ASSERT_EQ(ruzirir::SendBegin(handle, listener), 0) << listener.AllErrors() << server.mismatch();
  EXPECT_EQ(ruzirir::SendMail(handle, listener, request_, "Mirl3"), 0) << listener.AllErrors();
  ruzirir::SendEnd(handle);
  // Finish joins the server thread, so lines and mismatch hold everything the client sent.
  const auto lines = server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  auto has = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(has("data: ..dot line"), 1);
  EXPECT_EQ(has("data: plain"), 1);
  EXPECT_EQ(has("data: ...two dots"), 1);
  // The Bcc address may appear only in an envelope line, never in a "data: " line.
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("jiro") != std::string::npos && line.rfind("data: ", 0) == 0;
  }));
  ruzirir::SessionClose(handle);
}

TEST_F(SmtpSenderTest, RefusedRecipientFailsWithTheHostsReply) {
  ScriptedServer server(Concat(
      Greeting(),
      {
          ScriptedServer::Exchange("MAIL FROM:<taro@mirl.test>", "250 ok\r\n"),
          ScriptedServer::Exchange("RCPT TO:<hanako@mirl.test>",
                                   "550 5.1.1 <hanako@mirl.test>: Recipient address rejected\r\n"),
          ScriptedServer::Exchange("QUIT", "221 bye\r\n"),
      }));
  RecordingListener listener;
  const int handle = Open(server);
  ASSERT_EQ(ruzirir::SendBegin(handle, listener), 0) << listener.AllErrors() << server.mismatch();
  // Without the Bcc, the refused recipient is the only RCPT, so the script can move straight to
  // QUIT.
  request_.bcc.clear();
  EXPECT_NE(ruzirir::SendMail(handle, listener, request_, "Mirl3"), 0);
  ruzirir::SendEnd(handle);
  const auto lines = server.Finish();
  EXPECT_EQ(server.mismatch(), "");
  // After the 550 the library must not start DATA. A DATA line would have broken the expected QUIT
  // and left a mismatch.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "DATA"), 0);
  // Exactly one error, and it carries the host's own reply text.
  ASSERT_EQ(listener.errors.size(), 1u);
  EXPECT_NE(listener.errors[0].find("Recipient address rejected"), std::string::npos)
      << listener.errors[0];
  ruzirir::SessionClose(handle);
}

// A host that stops answering (before its greeting, or after the mail's final ".") ends
// the call with a time-out message instead of keeping the caller waiting.
TEST_F(SmtpSenderTest, SilentHostEndsTheSendWithATimeout) {
  struct Case {
    const char* what;
    Steps script;
    bool begin_fails;
  };
  // Accept("") sends no greeting. Data("") reads the whole message but never answers it. An empty
  // reply to RCPT leaves the client waiting mid-envelope.
  const Case cases[] = {
      {"no greeting", {ScriptedServer::Accept("")}, true},
      {"no reply to the mail",
       Concat(Greeting(),
              {
                  ScriptedServer::Exchange("MAIL FROM:<taro@mirl.test>", "250 ok\r\n"),
                  ScriptedServer::Exchange("RCPT TO:<hanako@mirl.test>", "250 ok\r\n"),
                  ScriptedServer::Exchange("DATA", "354 go on\r\n"),
                  ScriptedServer::Data(""),
              }),
       false},
      {"no reply to RCPT",
       Concat(Greeting(),
              {
                  ScriptedServer::Exchange("MAIL FROM:<taro@mirl.test>", "250 ok\r\n"),
                  ScriptedServer::Exchange("RCPT TO:<hanako@mirl.test>", ""),
              }),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.script);
    RecordingListener listener;
    ruzirir::ConnectionProfile profile;
    profile.security = ruzirir::Security::kNone;
    // A 2-second limit, below the server's 5-second read time-out, so the client gives up while
    // the server still waits for its next line.
    profile.timeout_seconds = 2;
    const int handle = ruzirir::SessionOpen(
        "taro", "secret", "smtp://127.0.0.1:" + std::to_string(server.port()), profile);
    request_.bcc.clear();
    const int begun = ruzirir::SendBegin(handle, listener);
    if (c.begin_fails) {
      // With no greeting SendBegin itself must fail, and no mail is tried.
      EXPECT_NE(begun, 0);
    } else {
      ASSERT_EQ(begun, 0) << listener.AllErrors() << server.mismatch();
      EXPECT_NE(ruzirir::SendMail(handle, listener, request_, "Mirl3"), 0);
      ruzirir::SendEnd(handle);
    }
    ruzirir::SessionClose(handle);
    // Called after SessionClose, so the server's drain loop sees the connection end and returns.
    server.Finish();
    ASSERT_EQ(listener.errors.size(), 1u) << listener.AllErrors();
    // RecordingListener converts errors from CP932 to UTF-8, so a UTF-8 literal can be searched
    // for the library's no-response wording.
    EXPECT_NE(listener.errors[0].find("応答しません"), std::string::npos) << listener.errors[0];
  }
}

}  // namespace
