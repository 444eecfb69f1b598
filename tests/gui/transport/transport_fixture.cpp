/*
 * Implements the connection-test fixture. SetUp finds the loopback mail host's ports, empties the
 * test user's mailbox and makes a home directory. Start stores settings that point at the host,
 * starts the application and installs a clock factory. Each ManualClock that factory makes writes
 * its tick into the shared tick_ member, and Tick later calls it. Seed writes message files and
 * waits until the host counts them, and Run triggers an enabled command action and then drains
 * posted events. Start must come before Run, Connect, Tick or transport().
 */
#include "transport_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <fstream>

#include "core/settings/stored_password.h"
#include "core/store/mail_folder.h"
#include "gui/app/main_frame.h"
#include "gui/app/shown_folder.h"
#include "gui/transport/post_window.h"
#include "gui/transport/transport_commands.h"

namespace mirl::testing {
// Storing the tick in the referenced slot (the fixture's tick_) lets the test, not a timer, decide
// when a minute passes. Returning true reports the clock as started.
bool ManualClock::Start(std::function<void()> tick) {
  slot_ = std::move(tick);
  return true;
}

void TransportTest::SetUp() {
  GuiTest::SetUp();
  host_ = integration::MailHost::FromScript();
  ASSERT_GT(host_.pop3_port, 0) << "scripts/mailhost env";
  // Clearing here means mails left by an earlier test are not counted or fetched by this one.
  integration::MailHost::Clear(kUser);
  home_dir_ = (temp_.path() + QStringLiteral("/home/mail")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home_dir_)));
}

void TransportTest::TearDown() {
  GuiTest::TearDown();
  // The closed post window goes (with its clock) while the fixture still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Clearing again after the test leaves the host's mailbox empty for whatever runs next.
  integration::MailHost::Clear(kUser);
}

void TransportTest::Start(const std::function<void(Settings&)>& change) {
  StoreSettings([&](Settings& settings) {
    settings.SetServer("127.0.0.1");
    settings.SetUserName(kUser);
    settings.SetHomeDir(home_dir_);
    settings.SetPop3Port(host_.pop3_port);
    settings.SetSmtpPort(host_.submission_port);
    settings.SetSecurity(Settings::kStartTls);
    settings.SetCaFile(host_.ca_file);
    // `change` runs after every default is set, so a test can override any of them.
    if (change) change(settings);
  });
  StartApp();
  // The factory is installed after StartApp and captures this. Every clock it makes points at
  // tick_, so the most recently started clock owns it, and a destroyed clock empties it through
  // Stop.
  transport().SetClockFactory([this] { return std::make_unique<ManualClock>(tick_); });
}

void TransportTest::Seed(const std::vector<std::string>& subjects) {
  std::vector<std::string> files;
  for (const std::string& subject : subjects) {
    // seeded_ counts across calls, so file names never repeat within a test: two subjects and then
    // one more give seed0, seed1 and seed2.
    const std::string path =
        temp_.path().toStdString() + "/seed" + std::to_string(seeded_++) + ".eml";
    std::ofstream(path, std::ios::binary)
        << "From: sender@mirl.test\r\nTo: " << kUser << "@mirl.test\r\nSubject: " << subject
        << "\r\nMessage-ID: <" << subject << "." << seeded_ << "@mirl.test>\r\n\r\n"
        << "body of " << subject << "\r\n";
    files.push_back(path);
  }
  // The count is taken first so the wait targets the total: with 2 mails on the host and 3 seeded,
  // it waits for 5.
  const int before = integration::MailHost::Count(kUser);
  integration::MailHost::Seed(kUser, files);
  ASSERT_TRUE(integration::MailHost::WaitForCount(kUser, before + static_cast<int>(files.size())));
}

void TransportTest::Run(int command) {
  QAction* action = frame().commands().Action(command);
  ASSERT_NE(action, nullptr) << command;
  // States are refreshed before the check so isEnabled reflects the application's current state,
  // not the last refresh.
  frame().RefreshCommandStates();
  ASSERT_TRUE(action->isEnabled()) << command;
  action->trigger();
  // Posted messages post others (open folder, title, show mail).
  for (int i = 0; i < 4; ++i) ProcessPostedEvents();
}

void TransportTest::Connect() {
  // The step is queued before Run, because the command run below is what opens the dialog the step
  // answers.
  prompt_.QueueDialogStep([](QDialog& dialog) {
    EXPECT_EQ(Text(dialog, "password"), QString::fromLatin1(kPassword));
    Click(dialog, "ok");
  });
  Run(103);
  ASSERT_EQ(app->settings().connection_state(), ConnectionState::Connected);
}

void TransportTest::Tick(int minutes) {
  for (int i = 0; i < minutes; ++i) {
    // tick_ is empty when no clock was started or its clock was stopped or destroyed. The
    // assertion reports that instead of calling an empty function.
    ASSERT_TRUE(tick_) << "the post window's clock does not run";
    tick_();
    ProcessPostedEvents();
  }
}

TransportCommands& TransportTest::transport() { return *TransportCommands::Of(frame()); }

PostWindow* TransportTest::post() { return transport().post_window(); }

std::vector<std::string> TransportTest::InboxSubjects() {
  store::MailFolder inbox(home_dir_);
  std::vector<std::string> subjects;
  // A missing inbox yields an empty list instead of failing.
  if (!inbox.OpenFolder(kInbox)) return subjects;
  for (int i = 0; i < inbox.GetCount(); ++i) {
    inbox.SeekMessage(i);
    std::string line;
    // Reading stops at the blank "\n" line that ends the header, or when no line can be read.
    while (inbox.ReadHeaderLine(line) && line != "\n") {
      // substr(9, size - 10) drops the 9-character prefix and the trailing newline: "Subject:
      // new\n" (13 characters) gives substr(9, 3), which is "new".
      if (line.rfind("Subject: ", 0) == 0) subjects.push_back(line.substr(9, line.size() - 10));
    }
  }
  return subjects;
}

std::string TransportTest::ShownFolderName() {
  ShownFolder* shown = app->shown_folder();
  // Returns an empty name when no folder is shown.
  return shown == nullptr ? std::string() : shown->folder().GetName();
}

}  // namespace mirl::testing
