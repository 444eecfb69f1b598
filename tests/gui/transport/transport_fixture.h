// The fixture of the connection tests: a user of the loopback mail host with an empty
// mailbox, settings that point at it (its CA, the stored password), the application
// started with its home directory, and a minute clock the test ticks by hand.
#pragma once

#include <string>
#include <vector>

#include "core/store/store_texts.h"
#include "gui/transport/minute_clock.h"
#include "mail_host.h"
#include "support/gui_test.h"

namespace mirl {
class PostWindow;
class TransportCommands;
}  // namespace mirl

namespace mirl::testing {

// Hands its tick to the test, which calls it for every minute that passes.
class ManualClock : public MinuteClock {
 public:
  explicit ManualClock(std::function<void()>& slot) : slot_(slot) {}
  ~ManualClock() override { Stop(); }
  bool Start(std::function<void()> tick) override;
  void Stop() override { slot_ = nullptr; }
  bool running() const override { return static_cast<bool>(slot_); }

 private:
  std::function<void()>& slot_;
};

class TransportTest : public GuiTest {
 protected:
  static constexpr char kUser[] = "saburo";
  static constexpr char kPassword[] = "saburo-pass";

  void SetUp() override;
  void TearDown() override;

  // Starts the application with the home directory and the host's settings; `change`
  // adjusts the stored settings first.
  void Start(const std::function<void(Settings&)>& change = nullptr);
  // Puts mails with these subjects into the user's mailbox on the host.
  void Seed(const std::vector<std::string>& subjects);

  // Chooses a command through its action, which must be enabled.
  void Run(int command);
  // Connects through the dialog, which opens with the stored password and is confirmed.
  void Connect();
  // One minute of the post window's clock, and what it posted.
  void Tick(int minutes = 1);

  TransportCommands& transport();
  PostWindow* post();
  // The subjects of the inbox's mails, in order.
  std::vector<std::string> InboxSubjects();
  std::string ShownFolderName();
  std::string home_dir() const { return home_dir_; }

  integration::MailHost host_;
  std::string home_dir_;
  int seeded_ = 0;
  std::function<void()> tick_;  // the running post window's minute
};

const std::string kInbox(store::kInboxName);

}  // namespace mirl::testing
