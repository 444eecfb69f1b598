// Send all from the outbox: records leave only after the host took their mail, failed ones
// stay in order, kept copies are written for every record that asks, and a run killed at
// any point leaves every mail either still waiting or delivered.
#include "core/transport/outbox_sender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/compose/outbox_record.h"
#include "core/settings/settings.h"
#include "core/store/store_texts.h"
#include "core/transport/send_session.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "receive_fixture.h"

namespace {

using transport_test::FolderSubjects;
using transport_test::TempDir;

const std::string kOutbox(store::kOutboxName);
const std::string kKeepTray(store::kKeepTrayName);

// A host that takes every mail but the ones whose subject it refuses; each delivered mail
// is written down in a file before the host says yes, as a real host stores it first.
class FakeHost : public mirl::SendSession {
 public:
  FakeHost(std::string delivered_file, std::set<std::string> refused = {})
      : delivered_file_(std::move(delivered_file)), refused_(std::move(refused)) {}

  bool Begin() override {
    ++begun;
    return begin_result;
  }
  bool Send(const ruzirir::SendRequest& request) override {
    requests.push_back(request);
    if (refused_.count(request.subject) != 0) return false;
    std::ofstream(delivered_file_, std::ios::app) << request.subject << "\n";
    return true;
  }
  void End() override { ++ended; }

  std::vector<std::string> Delivered() const {
    std::vector<std::string> subjects;
    std::ifstream in(delivered_file_);
    for (std::string line; std::getline(in, line);) subjects.push_back(line);
    return subjects;
  }

  bool begin_result = true;
  int begun = 0;
  int ended = 0;
  std::vector<ruzirir::SendRequest> requests;

 private:
  std::string delivered_file_;
  std::set<std::string> refused_;
};

class OutboxSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    home_ = dir_.path() + "/home";
    ASSERT_EQ(mkdir(home_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home_ + "/FORDER").c_str(), 0700), 0);
    settings_.SetMailAdr("taro@mirl.test");
    settings_.SetRealUserName(ruvivaz::Utf8ToCp932("山田 太郎"));
  }

  // Stores a record as the editor's transfer to the outbox does.
  void AddRecord(const std::string& subject, bool keep_copy, int code = compose::kCodeJis,
                 const std::string& body = "text of the mail\n", std::string home = {}) {
    if (home.empty()) home = home_;
    settings_.SetOutBoxSave(keep_copy ? 1 : 0);
    compose::OutboxMail mail;
    mail.subject = subject;
    mail.to = "hanako@mirl.test, jiro@mirl.test";
    mail.cc = "saburo@mirl.test";
    mail.mail_code = code;
    const std::string body_path = dir_.path() + "/body.txt";
    transport_test::WriteWhole(body_path, body);
    std::string error;
    ASSERT_TRUE(compose::WriteOutboxRecord(home, mail, settings_, body_path, 1797077109, &error))
        << error;
  }

  TempDir dir_;
  std::string home_;
  mirl::Settings settings_;
};

TEST_F(OutboxSenderTest, FailedRecordStaysAndEveryAskedCopyIsKept) {
  AddRecord("first", true);
  AddRecord("second", true);
  AddRecord("third", false);
  FakeHost host(dir_.path() + "/delivered", {"second"});
  mirl::OutboxSender sender(home_, settings_);
  EXPECT_EQ(sender.Waiting(), 3);
  const mirl::OutboxSendResult result = sender.SendAll(host);
  EXPECT_TRUE(result.begun);
  EXPECT_EQ(result.sent, 2);
  EXPECT_EQ(result.failed, 1);
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(host.begun, 1);
  EXPECT_EQ(host.ended, 1);
  ASSERT_EQ(host.requests.size(), 3u);
  EXPECT_EQ(host.Delivered(), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(FolderSubjects(home_, kOutbox), std::vector<std::string>{"second"});
  // The refused mail is kept too: the copy says what was attempted.
  EXPECT_EQ(FolderSubjects(home_, kKeepTray), (std::vector<std::string>{"first", "second"}));
  // The request is the record's, the sender the settings'.
  EXPECT_EQ(host.requests[0].to, "hanako@mirl.test, jiro@mirl.test");
  EXPECT_EQ(host.requests[0].cc, "saburo@mirl.test");
  EXPECT_EQ(host.requests[0].from_address, "taro@mirl.test");
  EXPECT_EQ(host.requests[0].kanji_code, ruzirir::kKanjiJis);

  // The next run sends what stayed, once the host takes it.
  FakeHost willing(dir_.path() + "/delivered");
  const mirl::OutboxSendResult again = sender.SendAll(willing);
  EXPECT_EQ(again.sent, 1);
  EXPECT_EQ(sender.Waiting(), 0);
  EXPECT_EQ(willing.Delivered(), (std::vector<std::string>{"first", "third", "second"}));
}

TEST_F(OutboxSenderTest, NothingWaitingOrNoSessionSendsNothing) {
  FakeHost host(dir_.path() + "/delivered");
  mirl::OutboxSender sender(home_, settings_);
  EXPECT_FALSE(sender.SendAll(host).begun);
  EXPECT_EQ(host.begun, 0) << "the host is not even asked when nothing waits";

  AddRecord("waiting", false);
  host.begin_result = false;
  const mirl::OutboxSendResult result = sender.SendAll(host);
  EXPECT_FALSE(result.begun);
  EXPECT_EQ(result.failed, 1);
  EXPECT_TRUE(host.requests.empty());
  EXPECT_EQ(host.ended, 0);
  EXPECT_EQ(FolderSubjects(home_, kOutbox), std::vector<std::string>{"waiting"});
}

// A UTF-8 record keeps its header texts in CP932 like every record; the request carries
// them in UTF-8 with the UTF-8 body.
TEST_F(OutboxSenderTest, Utf8RecordGoesOutWithUtf8Texts) {
  AddRecord(ruvivaz::Utf8ToCp932("髙橋さんへ"), true, compose::kCodeUtf8, "𠮷野家 😀\n");
  FakeHost host(dir_.path() + "/delivered");
  mirl::OutboxSender sender(home_, settings_);
  ASSERT_EQ(sender.SendAll(host).sent, 1);
  ASSERT_EQ(host.requests.size(), 1u);
  const ruzirir::SendRequest& request = host.requests[0];
  EXPECT_EQ(request.kanji_code, ruzirir::kKanjiUtf8);
  EXPECT_EQ(request.subject, "髙橋さんへ");
  EXPECT_EQ(request.full_name, "山田 太郎");
  EXPECT_EQ(FolderSubjects(home_, kKeepTray).size(), 1u);
}

// Killed at every change to the disk (and so between the host's yes and the removal of
// the record), then run again: every mail is delivered, none lost; only a mail whose
// removal the kill cut short may go twice.
TEST_F(OutboxSenderTest, KilledAnywhereEveryMailIsStillWaitingOrDelivered) {
  const std::vector<std::string> subjects = {"one", "two", "three"};
  bool reached_end = false;
  bool saw_sent_but_waiting = false;  // the kill came between the host's yes and the removal
  for (int kill_at = 1; kill_at <= 60 && !reached_end; ++kill_at) {
    SCOPED_TRACE("change " + std::to_string(kill_at));
    TempDir run;
    const std::string home = run.path() + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home + "/FORDER").c_str(), 0700), 0);
    for (const std::string& subject : subjects) {
      AddRecord(subject, false, compose::kCodeJis, "text\n", home);
    }
    const std::string delivered = run.path() + "/delivered";

    const pid_t child = fork();
    if (child == 0) {
      FakeHost host(delivered);
      transport_test::KillingFileIo io(kill_at);
      mirl::OutboxSender sender(home, settings_, io);
      _exit(sender.SendAll(host).sent == 3 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    reached_end = !WIFSIGNALED(status);

    // Right after the kill: each mail is still waiting or was delivered.
    FakeHost host(delivered);
    const std::vector<std::string> waiting = FolderSubjects(home, kOutbox);
    const std::vector<std::string> sent = host.Delivered();
    for (const std::string& subject : subjects) {
      const auto in_outbox = std::count(waiting.begin(), waiting.end(), subject);
      const auto delivered_count = std::count(sent.begin(), sent.end(), subject);
      EXPECT_GE(in_outbox + delivered_count, 1) << subject << " is lost";
      if (in_outbox > 0 && delivered_count > 0) saw_sent_but_waiting = true;
    }
    // The next run delivers the rest and empties the outbox.
    mirl::OutboxSender sender(home, settings_);
    sender.SendAll(host);
    EXPECT_EQ(sender.Waiting(), 0);
    const std::vector<std::string> after = host.Delivered();
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()),
              std::set<std::string>(subjects.begin(), subjects.end()));
    EXPECT_LE(after.size(), subjects.size() + 1) << "more than the one cut-short mail went twice";
  }
  EXPECT_TRUE(reached_end) << "more changes to the disk than points tried";
  EXPECT_TRUE(saw_sent_but_waiting);
}

}  // namespace
