// The main window's command and message tables: rules, actions, posted commands and
// messages, and the status bar that follows the connection.
#include "gui/app/command_table.h"

#include <QAction>
#include <QLabel>

#include "gui/app/app_resources.h"
#include "support/gui_test.h"

namespace mirl::testing {
namespace {

// The test's own state: mails drives the reply rule, and a sort of 1 checks the sort action.
struct State {
  bool mails = false;
  int sort = 0;
};

using CommandTableTest = GuiTest;

// Register takes an id, a name, a handler, an optional enabled rule and an optional checked rule.
// The constructor's callback receives the id of any triggered action.
TEST_F(CommandTableTest, RulesDecideWhatRunsAndHowActionsLook) {
  QObject parent;
  std::vector<int> triggered;
  CommandTable<State> table(&parent, [&triggered](int id) { triggered.push_back(id); });
  int runs = 0;
  QAction* reply = table.Register(
      115, QStringLiteral("reply"), [&runs] { ++runs; },
      [](const State& state) { return state.mails; });
  QAction* sort = table.Register(
      32789, QStringLiteral("sort"), [] {}, nullptr,
      [](const State& state) { return state.sort == 1; });
  table.Register(103, QStringLiteral("connect"), nullptr);

  // Action names are "cmd_" plus the id, which is how tests find them.
  EXPECT_EQ(reply->objectName(), QStringLiteral("cmd_115"));
  // Only an action with a checked rule becomes checkable.
  EXPECT_FALSE(reply->isCheckable());
  EXPECT_TRUE(sort->isCheckable());

  // Refresh applies both rules to the actions for the given state.
  table.Refresh(State{false, 1});
  EXPECT_FALSE(reply->isEnabled());
  EXPECT_TRUE(sort->isChecked());
  // Execute judges the rule against the state it is handed and returns false when the rule says
  // no.
  EXPECT_FALSE(table.Execute(115, State{false, 0}));  // disabled: nothing runs
  EXPECT_EQ(runs, 0);

  table.Refresh(State{true, 0});
  EXPECT_TRUE(reply->isEnabled());
  EXPECT_FALSE(sort->isChecked());
  EXPECT_TRUE(table.Execute(115, State{true, 0}));
  EXPECT_EQ(runs, 1);

  // A registered command with a null handler does not run until SetHandler gives it one; an
  // unknown id returns false the same way.
  EXPECT_FALSE(table.Execute(103, State{}));    // registered, no handler yet
  EXPECT_FALSE(table.Execute(99999, State{}));  // unknown
  table.SetHandler(103, [&runs] { runs += 10; });
  EXPECT_TRUE(table.Execute(103, State{}));
  EXPECT_EQ(runs, 11);

  // Triggering the action goes through the constructor's callback with its id.
  reply->trigger();
  EXPECT_EQ(triggered, std::vector<int>{115});
}

using MainFrameTest = GuiTest;

// Posted commands and messages are queued; nothing runs until the event loop processes them.
TEST_F(MainFrameTest, PostedCommandsAndMessagesRunWhenTheLoopReachesThem) {
  StartApp();
  int runs = 0;
  frame().commands().Register(40000, QStringLiteral("test"), [&runs] { ++runs; });
  std::vector<std::pair<qintptr, qintptr>> folders;
  frame().messages().Register(UM_OPEN_FOLDER,
                              [&folders](qintptr w, qintptr l) { folders.emplace_back(w, l); });

  frame().PostCommand(40000);
  // Both message parameters, 2 and -1, reach the handler unchanged.
  MessageTable::Post(&frame(), UM_OPEN_FOLDER, 2, -1);
  // A message with no registered handler is dropped without error.
  MessageTable::Post(&frame(), 0x5ff, 1, 1);  // nobody handles it: dropped
  EXPECT_EQ(runs, 0);
  ProcessPostedEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(folders, (std::vector<std::pair<qintptr, qintptr>>{{2, -1}}));
}

// Both labels and the connect action are found by object name; before any change the status reads
// "No Connect" and connect is enabled.
TEST_F(MainFrameTest, ConnectionStateDrivesRulesAndTheStatusBar) {
  StartApp();
  auto* message = frame().findChild<QLabel*>(QStringLiteral("status_message"));
  auto* connection = frame().findChild<QLabel*>(QStringLiteral("status_connection"));
  ASSERT_NE(message, nullptr);
  ASSERT_NE(connection, nullptr);
  QAction* connect = frame().findChild<QAction*>(QStringLiteral("cmd_103"));
  ASSERT_NE(connect, nullptr);

  EXPECT_EQ(message->text(), QString::fromUtf8("ﾚﾃﾞｨ"));
  EXPECT_EQ(connection->text(), QStringLiteral("No Connect"));
  EXPECT_TRUE(connect->isEnabled());

  for (const ConnectionState state :
       {ConnectionState::Connected, ConnectionState::Busy, ConnectionState::SendOffline}) {
    app->settings().set_connection_state(state);
    // The status and rules are refreshed explicitly after each state change, before checking.
    frame().RefreshCommandStates();
    // Each listed state other than offline shows "Connected" and disables connect.
    EXPECT_EQ(connection->text(), QStringLiteral("Connected"));
    EXPECT_FALSE(connect->isEnabled());
  }
}

}  // namespace
}  // namespace mirl::testing
