// Sending to the destination list: the 768-byte To/Cc rule, and the one-mail-per-entry
// loop that removes an entry only once its mail went, stops when asked and keeps the rest.
#include "core/transport/destination_sender.h"

#include <gtest/gtest.h>

#include "core/transport/send_session.h"

namespace {

class ListEntries : public mirl::DestinationEntries {
 public:
  explicit ListEntries(int count) {
    for (int i = 1; i <= count; ++i) {
      entries.push_back({"name" + std::to_string(i), "user" + std::to_string(i) + "@mirl.test"});
    }
  }
  int Count() const override { return static_cast<int>(entries.size()); }
  std::string Name(int index) const override { return entries[static_cast<size_t>(index)].first; }
  std::string Address(int index) const override {
    return entries[static_cast<size_t>(index)].second;
  }
  // erase shifts later entries down, so after the first entry is removed the next one is at index
  // 0.
  void Remove(int index) override { entries.erase(entries.begin() + index); }

  std::vector<std::pair<std::string, std::string>> entries;
};

// Takes every mail except the `refuse_at`-th (1-based; 0: none).
class CountingHost : public mirl::SendSession {
 public:
  // Every request is recorded, including the refused one; the count is at least 1 after the push,
  // so the default 0 never refuses.
  explicit CountingHost(int refuse_at = 0) : refuse_at_(refuse_at) {}
  bool Begin() override { return true; }
  bool Send(const ruzirir::SendRequest& request) override {
    requests.push_back(request);
    return static_cast<int>(requests.size()) != refuse_at_;
  }
  void End() override {}
  std::vector<ruzirir::SendRequest> requests;

 private:
  int refuse_at_;
};

TEST(JoinAddressesTest, ToThenCcWithin768Bytes) {
  struct Case {
    const char* what;
    std::vector<size_t> lengths;
    size_t to_count;
    size_t cc_count;
    bool all_fit;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, true},
      {"a few", {20, 20, 20}, 3, 0, true},
      {"767 fits alone, 768 does not", {767, 768}, 1, 0, false},
      {"To exactly full", {383, 383}, 2, 0, true},  // 383 + 383 + 1 = 767, then + 1 = 768
      {"the next one opens Cc", {383, 383, 5}, 2, 1, true},
      {"both full", {700, 700, 700}, 1, 1, false},
      {"100 entries over 768 + 768", std::vector<size_t>(100, 20), 36, 36, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> addresses;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      std::string address = "u" + std::to_string(i) + "@";
      // Each address is padded with 'x' until its length is exactly the listed one.
      address += std::string(c.lengths[i] - address.size(), 'x');
      addresses.push_back(address);
    }
    const mirl::JoinedAddresses joined = mirl::JoinAddresses(addresses);
    const auto count = [](const std::string& list) {
      // An empty list counts as 0 addresses; otherwise the count is the number of commas plus one.
      return list.empty() ? size_t{0}
                          : static_cast<size_t>(std::count(list.begin(), list.end(), ',')) + 1;
    };
    EXPECT_EQ(count(joined.to), c.to_count);
    EXPECT_EQ(count(joined.cc), c.cc_count);
    EXPECT_EQ(joined.all_fit, c.all_fit);
    EXPECT_LE(joined.to.size(), mirl::kMaxJoinedAddressBytes);
    EXPECT_LE(joined.cc.size(), mirl::kMaxJoinedAddressBytes);
  }
}

// The callback is given each entry's name before its mail goes; it returns true on its third call,
// so the third mail is never sent and entries 3 to 5 stay.
TEST(DestinationSenderTest, StopAfterTwoOfFiveLeavesThree) {
  ListEntries entries(5);
  CountingHost host;
  ruzirir::SendRequest mail;
  mail.subject = "notice";
  mail.cc = "ignored@mirl.test";
  mail.bcc = "hidden@mirl.test";
  std::vector<std::string> shown;
  const mirl::EachSendResult result =
      mirl::SendToEachEntry(host, mail, entries, [&](const std::string& name) {
        shown.push_back(name);
        return shown.size() == 3;  // the button pressed while the second mail went
      });
  EXPECT_EQ(result.sent, 2);
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(shown, (std::vector<std::string>{"name1", "name2", "name3"}));
  ASSERT_EQ(host.requests.size(), 2u);
  EXPECT_EQ(host.requests[1].to, "user2@mirl.test");
  EXPECT_EQ(host.requests[1].subject, "notice");
  // Each mail goes only to its entry's address, so the template's Cc and Bcc are cleared.
  EXPECT_TRUE(host.requests[1].cc.empty());
  EXPECT_TRUE(host.requests[1].bcc.empty());
  ASSERT_EQ(entries.Count(), 3);
  EXPECT_EQ(entries.Address(0), "user3@mirl.test");
}

// The third mail is refused: it counts as neither sent nor removed, and a later run with a host
// that takes all mail sends the three that are left. A null callback is accepted and never stops
// the run.
TEST(DestinationSenderTest, RefusedMailEndsTheRunAndKeepsItsEntry) {
  ListEntries entries(5);
  CountingHost host(3);
  const mirl::EachSendResult result = mirl::SendToEachEntry(host, {}, entries, nullptr);
  EXPECT_EQ(result.sent, 2);
  EXPECT_TRUE(result.failed);
  ASSERT_EQ(entries.Count(), 3);
  EXPECT_EQ(entries.Address(0), "user3@mirl.test");

  CountingHost willing;
  const mirl::EachSendResult rest = mirl::SendToEachEntry(willing, {}, entries, nullptr);
  EXPECT_EQ(rest.sent, 3);
  EXPECT_FALSE(rest.failed || rest.stopped);
  EXPECT_EQ(entries.Count(), 0);
}

}  // namespace
