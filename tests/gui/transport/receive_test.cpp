// Receiving against the loopback mail host: what the inbox and the mail list show
// afterwards, deleting on the host, and a receive killed part-way.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QListWidget>

#include "core/settings/stored_password.h"
#include "core/store/mail_folder.h"
#include "core/transport/host_mailbox.h"
#include "core/transport/host_profile.h"
#include "core/transport/mail_receiver.h"
#include "gui/app/app_resources.h"
#include "gui/app/main_frame.h"
#include "gui/transport/post_window.h"
#include "lib/platform/config_dir.h"
#include "transport_fixture.h"

namespace mirl::testing {
namespace {

class ReceiveTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    StoredPassword().Save(kPassword);
  }

  int HostCount() { return integration::MailHost::Count(kUser); }
};

TEST_F(ReceiveTest, ReceivingWhileAnotherFolderIsShownShowsTheInboxWithItsLastMail) {
  Seed({"a", "b", "c"});
  Start();
  Connect();
  frame().SelectFolderRow(2);
  frame().messages().Send(UM_OPEN_FOLDER, 2, -1);
  ASSERT_NE(ShownFolderName(), kInbox);

  Run(120);
  EXPECT_EQ(InboxSubjects(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ShownFolderName(), kInbox);
  EXPECT_EQ(frame().folder_list()->currentRow(), 0);
  EXPECT_EQ(frame().CaretRow(), 2);
  EXPECT_EQ(frame().StatusText(), QString::fromUtf8("ﾚﾃﾞｨ"));
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(HostCount(), 0);  // MailDel is on by default
  // The post window took the baseline after the receive.
  ASSERT_NE(post(), nullptr);
  EXPECT_EQ(post()->count(), 0);
  EXPECT_EQ(post()->icon_id(), 121);
}

TEST_F(ReceiveTest, ReceivingIntoTheShownInboxSelectsTheFirstNewMail) {
  Seed({"a", "b"});
  Start();
  Connect();
  Run(120);
  ASSERT_EQ(ShownFolderName(), kInbox);

  Seed({"c", "d", "e"});
  Run(120);
  EXPECT_EQ(InboxSubjects(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(frame().CaretRow(), 2);

  // Nothing new: the selection stays where it was.
  frame().SelectMailRow(1);
  Run(120);
  EXPECT_EQ(frame().CaretRow(), 1);
  EXPECT_EQ(InboxSubjects().size(), 5u);
}

TEST_F(ReceiveTest, MailKeptOnTheHostComesOnceAndGoesWithDeleteReadMail) {
  Seed({"a", "b"});
  Start([](Settings& settings) { settings.SetMailDel(0); });
  Connect();
  Run(120);
  EXPECT_EQ(InboxSubjects(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(HostCount(), 2);
  Run(120);  // already received: not again
  EXPECT_EQ(InboxSubjects().size(), 2u);

  app->settings().SetMailDel(1);
  Seed({"c"});
  Run(120);  // only the new mail, which goes from the host; the read ones stay
  EXPECT_EQ(InboxSubjects(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(HostCount(), 2);

  // Delete read mail on the host: the question, then the read mail goes.
  prompt_.QueueAnswer(MessageAnswer::kNo);
  Run(32786);
  EXPECT_EQ(HostCount(), 2);
  prompt_.QueueAnswer(MessageAnswer::kYes);
  Run(32786);
  EXPECT_EQ(
      prompt_.MessageTexts().back(),
      QString::fromUtf8("ﾎｽﾄの既読ﾒｰﾙを削除し、新着ﾒｰﾙがあれば読み込みます。\nよろしいですか。"));
  EXPECT_EQ(HostCount(), 0);
  EXPECT_EQ(InboxSubjects().size(), 3u);
}

TEST_F(ReceiveTest, ReceiveRefusedWithoutHomeDirectoryOrWhileBusy) {
  Start();
  Connect();
  app->settings().set_connection_state(ConnectionState::Busy);
  frame().commands().Execute(120, frame().CurrentState());
  app->settings().set_connection_state(ConnectionState::Connected);
  app->settings().SetHomeDir(home_dir() + "/missing");
  frame().commands().Execute(120, frame().CurrentState());
  EXPECT_EQ(prompt_.MessageTexts(),
            (std::vector<QString>{
                QString::fromUtf8("現在処理中です。\nしばらく待ってから再度実行して下さい。"),
                QString::fromUtf8("ﾎｰﾑﾃﾞｨﾚｸﾄﾘが存在しないため実行できません。")}));
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);
}

// A receive cut short by the process being killed: in the library's transfer, after its
// last mail but before the file is complete, and after the host let the mail go but
// before the inbox got it. The next receive of the program stores every mail once.
TEST_F(ReceiveTest, ReceiveKilledPartWayIsCompletedByTheNextReceive) {
  enum class KillPoint { kSecondMail, kLastMail, kAfterTransfer };
  struct KillingListener : ruzirir::HostListener {
    KillPoint point;
    void ReportError(const std::string&) override {}
    bool Progress(Phase phase, long done, long total) override {
      if (phase != Phase::kReceiving) return true;
      if ((point == KillPoint::kSecondMail && done == 1) ||
          (point == KillPoint::kLastMail && done == total)) {
        kill(getpid(), SIGKILL);
      }
      return true;
    }
  };

  Start();
  std::vector<std::string> expected;
  int round = 0;
  for (const KillPoint point :
       {KillPoint::kSecondMail, KillPoint::kLastMail, KillPoint::kAfterTransfer}) {
    SCOPED_TRACE(static_cast<int>(point));
    std::vector<std::string> subjects;
    for (const char* name : {"x", "y", "z"}) {
      subjects.push_back(std::string(name) + std::to_string(round));
    }
    ++round;
    Seed(subjects);
    expected.insert(expected.end(), subjects.begin(), subjects.end());

    const ruzirir::ConnectionProfile profile =
        MakeHostProfile(app->settings(), platform::ConfigDir());
    const pid_t child = fork();
    if (child == 0) {
      KillingListener listener;
      listener.point = point;
      const int session = ruzirir::SessionOpen(kUser, kPassword, "127.0.0.1", profile);
      store::MailFolder inbox(home_dir());
      MailReceiver receiver(home_dir());
      HostMailbox mailbox(session, listener);
      if (!inbox.OpenFolder(kInbox) || !receiver.FinishInterruptedAppend(inbox) ||
          receiver.Download(mailbox, true, 0, nullptr) != 3) {
        _exit(1);
      }
      kill(getpid(), SIGKILL);  // the mail is off the host, not yet in the inbox
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    Connect();
    Run(120);
    EXPECT_EQ(InboxSubjects(), expected);
    EXPECT_EQ(HostCount(), 0);
    prompt_.QueueAnswer(MessageAnswer::kOk);
    Run(32778);
  }
}

}  // namespace
}  // namespace mirl::testing
