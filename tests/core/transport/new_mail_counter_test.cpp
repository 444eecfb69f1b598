// The post window's counting: when checks fall due and what a check's result announces.
#include "core/transport/new_mail_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using mirl::NewMailCounter;

std::vector<int> CheckMinutes(int check_minutes, int minutes, std::vector<int> busy = {}) {
  NewMailCounter counter;
  counter.Start();
  std::vector<int> checks;
  for (int minute = 1; minute <= minutes; ++minute) {
    const bool is_busy = std::find(busy.begin(), busy.end(), minute) != busy.end();
    if (counter.Tick(check_minutes, is_busy)) checks.push_back(minute);
  }
  return checks;
}

TEST(NewMailCounterTest, ChecksFallDueEveryIntervalAndFollowATransfer) {
  EXPECT_EQ(CheckMinutes(3, 10), (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(CheckMinutes(60, 59), std::vector<int>{});
  // Busy when the check falls due: it runs on the first free minute, and the interval
  // counts from there.
  EXPECT_EQ(CheckMinutes(3, 12, {3, 4}), (std::vector<int>{5, 8, 11}));
}

TEST(NewMailCounterTest, ChecksAnnounceOnlyGrowth) {
  NewMailCounter counter;
  counter.Reset(0);

  NewMailCounter::CheckOutcome outcome = counter.ApplyCheck(2);
  EXPECT_TRUE(outcome.grew);
  EXPECT_EQ(outcome.new_mails, 2);
  EXPECT_EQ(counter.Announce(outcome.new_mails, false), 2);

  // The dialog is still open when the second check finds 5: 3 new, 5 in all.
  outcome = counter.ApplyCheck(5);
  EXPECT_EQ(outcome.new_mails, 3);
  EXPECT_EQ(counter.Announce(outcome.new_mails, true), 5);

  // Fewer mail: the count follows without an announcement; a failed check changes nothing.
  outcome = counter.ApplyCheck(4);
  EXPECT_TRUE(outcome.changed);
  EXPECT_FALSE(outcome.grew);
  EXPECT_FALSE(counter.ApplyCheck(-1).changed);
  EXPECT_EQ(counter.count(), 4);

  // A receive sets the baseline: only mail that arrives after it counts.
  counter.Reset(1);
  EXPECT_EQ(counter.ApplyCheck(2).new_mails, 1);
  // A dialog opened afresh starts its total again.
  EXPECT_EQ(counter.Announce(1, false), 1);
}

}  // namespace
