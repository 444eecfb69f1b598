// Receiving into the inbox through the download file: a receive killed at any point, or
// whose append fails, is completed by the next receive with every mail stored once.
#include "core/transport/mail_receiver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "receive_fixture.h"

namespace {

using mirl::MailReceiver;
using transport_test::FileHost;
using transport_test::FolderSubjects;
using transport_test::KillingFileIo;
using transport_test::TempDir;

const std::string kInbox(store::kInboxName);

// One whole receive as the receive command runs it.
bool Receive(const std::string& home, mirl::MailboxSource& host, store::FileIo& io) {
  store::MailFolder inbox(home, io);
  if (!inbox.OpenFolder(kInbox)) return false;
  MailReceiver receiver(home, io);
  if (!receiver.FinishInterruptedAppend(inbox)) return false;
  int waiting = -1;
  receiver.Download(host, true, 0, &waiting);
  return receiver.AppendDownload(inbox);
}

// Runs a receive in a child process; true when the child was killed before it ended.
bool ReceiveInChild(const std::string& home, FileHost& host, int kill_at) {
  const pid_t child = fork();
  if (child == 0) {
    KillingFileIo io(kill_at);
    _exit(Receive(home, host, io) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return true;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  return false;
}

class MailReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    home_ = dir_.path() + "/home";
    ASSERT_EQ(mkdir(home_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home_ + "/FORDER").c_str(), 0700), 0);
    // The inbox holds one older mail.
    transport_test::WriteWhole(dir_.path() + "/old.txt", "Subject: old\r\n\r\nkept\r\n.\r\n");
    store::MailFolder inbox(home_);
    ASSERT_TRUE(inbox.OpenFolder(kInbox));
    ASSERT_TRUE(inbox.AppendFile(dir_.path() + "/old.txt"));
  }

  TempDir dir_;
  std::string home_;
};

TEST_F(MailReceiverTest, KilledAnywhereAndReceivedAgainStoresEveryMailOnce) {
  const std::vector<std::string> expected = {"old", "a", "b", "c", "d"};
  // First the points inside the host's transfer, then every change to the disk.
  struct Point {
    FileHost::Stage stage;
    int kill_at;
  };
  std::vector<Point> points = {{FileHost::Stage::kHalfWritten, 0},
                               {FileHost::Stage::kWritten, 0},
                               {FileHost::Stage::kDeleted, 0}};
  for (int n = 1; n <= 80; ++n) points.push_back({FileHost::Stage::kNone, n});

  bool reached_end = false;
  for (const Point& point : points) {
    SCOPED_TRACE("stage " + std::to_string(static_cast<int>(point.stage)) + ", change " +
                 std::to_string(point.kill_at));
    TempDir run;
    const std::string home = run.path() + "/home";
    ASSERT_EQ(system(("cp -a '" + home_ + "' '" + home + "'").c_str()), 0);
    FileHost host(run.path() + "/host");
    for (const char* subject : {"a", "b", "c"}) host.Add(subject);
    host.KillAt(point.stage);

    const bool killed = ReceiveInChild(home, host, point.kill_at);
    if (!killed) reached_end = true;

    host.KillAt(FileHost::Stage::kNone);
    host.Add("d");  // new mail arrives in between
    ASSERT_TRUE(Receive(home, host, store::SystemFileIo()));
    EXPECT_EQ(FolderSubjects(home, kInbox), expected);
    EXPECT_EQ(host.Waiting(), 0);
    // A further receive finds nothing more to store.
    ASSERT_TRUE(Receive(home, host, store::SystemFileIo()));
    EXPECT_EQ(FolderSubjects(home, kInbox), expected);
    if (!killed) break;
  }
  EXPECT_TRUE(reached_end) << "more changes to the disk than points tried";
}

TEST_F(MailReceiverTest, FailedAppendKeepsTheDownloadUntilTheNextReceiveAppendsIt) {
  FileHost host(dir_.path() + "/host");
  host.Add("a");
  host.Add("b");

  KillingFileIo full_disk;
  full_disk.FailWritesTo("/FORDER/");
  {
    store::MailFolder inbox(home_, full_disk);
    ASSERT_TRUE(inbox.OpenFolder(kInbox));
    MailReceiver receiver(home_, full_disk);
    EXPECT_EQ(receiver.Download(host, true, 0, nullptr), 2);
    EXPECT_FALSE(receiver.AppendDownload(inbox));
    EXPECT_EQ(receiver.error(), MailReceiver::Error::kAppend);
    // The mail is gone from the host; the download file is all there is, and a new
    // download must not replace it.
    EXPECT_EQ(host.Waiting(), 0);
    host.Add("c");
    EXPECT_FALSE(receiver.FinishInterruptedAppend(inbox));
    EXPECT_LT(receiver.Download(host, true, 0, nullptr), 0);
    EXPECT_EQ(receiver.error(), MailReceiver::Error::kPending);
    EXPECT_EQ(host.transfers(), 1);
  }
  EXPECT_EQ(FolderSubjects(home_, kInbox), (std::vector<std::string>{"old"}));

  ASSERT_TRUE(Receive(home_, host, store::SystemFileIo()));
  EXPECT_EQ(FolderSubjects(home_, kInbox), (std::vector<std::string>{"old", "a", "b", "c"}));
}

TEST_F(MailReceiverTest, ADownloadThatCannotStartAppendsNothing) {
  FileHost host(dir_.path() + "/host");
  host.Add("a");
  ASSERT_TRUE(Receive(home_, host, store::SystemFileIo()));
  host.Add("b");

  // The receive record cannot be written: the host is not asked, and the download file of
  // the last receive, appended then, is not appended again.
  KillingFileIo full_disk;
  full_disk.FailWritesTo("hostmail.jn");
  store::MailFolder inbox(home_, full_disk);
  ASSERT_TRUE(inbox.OpenFolder(kInbox));
  MailReceiver receiver(home_, full_disk);
  ASSERT_TRUE(receiver.FinishInterruptedAppend(inbox));
  EXPECT_LT(receiver.Download(host, true, 0, nullptr), 0);
  EXPECT_EQ(receiver.error(), MailReceiver::Error::kJournal);
  EXPECT_TRUE(receiver.AppendDownload(inbox));
  EXPECT_EQ(host.transfers(), 1);
  EXPECT_EQ(FolderSubjects(home_, kInbox), (std::vector<std::string>{"old", "a"}));
}

TEST_F(MailReceiverTest, KeptMailWaitsThroughAFailedDownload) {
  FileHost host(dir_.path() + "/host");
  for (const char* subject : {"a", "b"}) host.Add(subject);
  // Killed with the file complete but the mail still on the host.
  host.KillAt(FileHost::Stage::kWritten);
  ASSERT_TRUE(ReceiveInChild(home_, host, 0));
  host.KillAt(FileHost::Stage::kNone);

  // The host fails the next download: which of the kept mails it still holds is unknown,
  // so none of them is stored yet.
  host.FailNextTransfer();
  ASSERT_TRUE(Receive(home_, host, store::SystemFileIo()));
  EXPECT_EQ(FolderSubjects(home_, kInbox), (std::vector<std::string>{"old"}));

  ASSERT_TRUE(Receive(home_, host, store::SystemFileIo()));
  EXPECT_EQ(FolderSubjects(home_, kInbox), (std::vector<std::string>{"old", "a", "b"}));
}

TEST_F(MailReceiverTest, DownloadFileIsReplacedAfterACompletedReceive) {
  FileHost host(dir_.path() + "/host");
  host.Add("a");
  ASSERT_TRUE(Receive(home_, host, store::SystemFileIo()));
  // The file stays after the receive; the next receive starts afresh.
  EXPECT_NE(transport_test::ReadWhole(MailReceiver::DownloadPath(home_)).find("Subject: a"),
            std::string::npos);
  host.Add("b");
  ASSERT_TRUE(Receive(home_, host, store::SystemFileIo()));
  EXPECT_EQ(transport_test::ReadWhole(MailReceiver::DownloadPath(home_)).find("Subject: a"),
            std::string::npos);
  EXPECT_EQ(FolderSubjects(home_, kInbox), (std::vector<std::string>{"old", "a", "b"}));
}

// The host cannot say whether it deleted the mails it handed over, so its download fails
// with the file kept. Whichever it did, the next receive stores each mail once.
TEST_F(MailReceiverTest, MailOfADownloadInDoubtIsStoredOnceByTheNextReceive) {
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted on the host" : "still on the host");
    TempDir run;
    const std::string home = run.path() + "/home";
    ASSERT_EQ(system(("cp -a '" + home_ + "' '" + home + "'").c_str()), 0);
    FileHost host(run.path() + "/host");
    for (const char* subject : {"a", "b"}) host.Add(subject);
    host.FailNextAfterWriting(deleted);
    ASSERT_TRUE(Receive(home, host, store::SystemFileIo()));
    EXPECT_EQ(host.Waiting(), deleted ? 0 : 2);

    host.Add("c");
    ASSERT_TRUE(Receive(home, host, store::SystemFileIo()));
    EXPECT_EQ(FolderSubjects(home, kInbox), (std::vector<std::string>{"old", "a", "b", "c"}));
    ASSERT_TRUE(Receive(home, host, store::SystemFileIo()));
    EXPECT_EQ(FolderSubjects(home, kInbox), (std::vector<std::string>{"old", "a", "b", "c"}));
  }
}

}  // namespace
