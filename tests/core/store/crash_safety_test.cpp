// Every change to a folder, cut short at each of its writes, syncs, truncations, renames
// and removals (by a failure, or by the process being killed there), leaves the folder
// either as it was or as the change makes it: no message lost or duplicated, the index in
// step with the folder file, and a failure reported as failure.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "core/store/mail_folder.h"
#include "store_fixture.h"

namespace {

using store::kReadMark;
using store::kRepliedMark;
using store::MailFolder;
using store_test::FaultyFileIo;
using store_test::StoredMail;
using store_test::StoredMessage;
using store_test::TempHome;

const std::string kName = "work";
const std::string kTarget = "target";

using Folders = std::vector<std::vector<StoredMail>>;  // kName, then kTarget

struct Scenario {
  std::string label;
  Folders before;
  Folders after;
  bool target_index = true;  // whether the target has an index file beforehand
  // Runs the change on the open folder kName.
  std::function<bool(MailFolder&, const TempHome&)> change;
};

std::vector<StoredMail> Mails(int count, uint32_t first_marks = 0) {
  std::vector<StoredMail> mails;
  for (int i = 0; i < count; ++i) {
    // Sizes differ so that moved offsets are told apart; one body line is long.
    mails.push_back(
        {StoredMessage("mail " + std::to_string(i),
                       std::string(static_cast<size_t>(40 + 300 * i), 'a' + i) + "\r\n..dot"),
         i == 0 ? first_marks : (i % 2 != 0 ? kReadMark : kRepliedMark)});
  }
  return mails;
}

std::vector<StoredMail> Without(std::vector<StoredMail> mails, int i) {
  mails.erase(mails.begin() + i);
  return mails;
}

std::vector<Scenario> Scenarios() {
  const std::vector<StoredMail> four = Mails(4, kReadMark | kRepliedMark);
  std::vector<Scenario> scenarios;
  for (int i = 0; i < 4; ++i) {
    scenarios.push_back({"delete " + std::to_string(i),
                         {four, {}},
                         {Without(four, i), {}},
                         true,
                         [i](MailFolder& f, const TempHome&) { return f.DeleteMessage(i); }});
  }
  scenarios.push_back(
      {"delete only", {{four[1]}, {}}, {{}, {}}, true, [](MailFolder& f, const TempHome&) {
         return f.DeleteMessage(0);
       }});
  scenarios.push_back({"clear", {four, {}}, {{}, {}}, true, [](MailFolder& f, const TempHome&) {
                         return f.Clear();
                       }});
  std::vector<StoredMail> appended = four;
  const std::vector<StoredMail> incoming = Mails(3);
  std::string source;
  for (StoredMail mail : incoming) {
    source += mail.text;
    mail.marks = 0;
    appended.push_back(mail);
  }
  scenarios.push_back(
      {"append", {four, {}}, {appended, {}}, true, [source](MailFolder& f, const TempHome& home) {
         store_test::WriteWhole(home.path() + "/hostmail.$$$", source);
         return f.AppendFile(home.path() + "/hostmail.$$$");
       }});
  auto copy = [](MailFolder& f, const TempHome&) { return f.CopyMessageTo(0, kTarget); };
  scenarios.push_back({"copy to new folder", {four, {}}, {four, {four[0]}}, true, copy});
  const std::vector<StoredMail> two = Mails(2);
  std::vector<StoredMail> two_more = two;
  two_more.push_back(four[0]);
  scenarios.push_back({"copy to folder", {four, two}, {four, two_more}, true, copy});
  // Without an index the target's marks are gone and the copy is found by rebuilding it.
  std::vector<StoredMail> unmarked = two;
  for (StoredMail& mail : unmarked) mail.marks = 0;
  std::vector<StoredMail> unmarked_more = unmarked;
  unmarked_more.push_back({four[0].text, 0});
  scenarios.push_back(
      {"copy to unindexed folder", {four, unmarked}, {four, unmarked_more}, false, copy});
  return scenarios;
}

void Prepare(const TempHome& home, const Scenario& scenario) {
  store_test::WriteFolder(home, kName, scenario.before[0]);
  if (!scenario.before[1].empty()) {
    store_test::WriteFolder(home, kTarget, scenario.before[1]);
    if (!scenario.target_index) std::remove(home.IndexFile(kTarget).c_str());
  }
}

bool Same(const std::vector<StoredMail>& a, const std::vector<StoredMail>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].text != b[i].text || a[i].marks != b[i].marks) return false;
  }
  return true;
}

// Opens both folders as the next run of the program would and returns their content.
Folders Reopen(const TempHome& home, bool with_target) {
  Folders folders(2);
  for (int k = 0; k < (with_target ? 2 : 1); ++k) {
    const std::string& name = k == 0 ? kName : kTarget;
    MailFolder folder(home.path());
    EXPECT_TRUE(folder.OpenFolder(name)) << name;
    folders[static_cast<size_t>(k)] = store_test::ReadConsistentFolder(home, name);
    EXPECT_EQ(folder.GetCount(), static_cast<int>(folders[static_cast<size_t>(k)].size()));
  }
  EXPECT_TRUE(home.SideFiles().empty());
  return folders;
}

enum class Outcome { kBefore, kAfter, kOther };

Outcome Compare(const Folders& found, const Scenario& scenario) {
  if (Same(found[0], scenario.before[0]) && Same(found[1], scenario.before[1])) {
    return Outcome::kBefore;
  }
  if (Same(found[0], scenario.after[0]) && Same(found[1], scenario.after[1])) {
    return Outcome::kAfter;
  }
  return Outcome::kOther;
}

bool TouchesTarget(const Scenario& scenario) {
  return !scenario.before[1].empty() || !scenario.after[1].empty();
}

TEST(CrashSafetyTest, FailedChangeIsReportedAndLeavesTheFolderAsItWas) {
  int points = 0;
  for (const Scenario& scenario : Scenarios()) {
    for (const int error : {EIO, ENOSPC}) {
      for (int fault_at = 1;; ++fault_at) {
        SCOPED_TRACE(scenario.label + ", failing change " + std::to_string(fault_at) + ", errno " +
                     std::to_string(error));
        TempHome home;
        Prepare(home, scenario);
        FaultyFileIo io(fault_at, FaultyFileIo::Mode::kFail, error);
        bool result;
        {
          MailFolder folder(home.path(), io);
          result = folder.OpenFolder(kName) && scenario.change(folder, home);
        }
        const Outcome outcome = Compare(Reopen(home, TouchesTarget(scenario)), scenario);
        // A deletion whose record is durable is completed; anything else that fails
        // leaves the files as they were.
        EXPECT_EQ(outcome, result ? Outcome::kAfter : Outcome::kBefore) << "result " << result;
        ++points;
        if (!io.fault_hit()) break;
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  RecordProperty("injection_points", points);
  EXPECT_GT(points, 100);
}

TEST(CrashSafetyTest, KilledChangeLosesAndDuplicatesNothing) {
  int points = 0;
  for (const Scenario& scenario : Scenarios()) {
    for (int fault_at = 1;; ++fault_at) {
      SCOPED_TRACE(scenario.label + ", killed at change " + std::to_string(fault_at));
      TempHome home;
      Prepare(home, scenario);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        FaultyFileIo io(fault_at, FaultyFileIo::Mode::kCrash);
        MailFolder folder(home.path(), io);
        const bool ok = folder.OpenFolder(kName) && scenario.change(folder, home);
        ::_exit(ok ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const bool killed = WIFSIGNALED(status);
      if (!killed) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
      const Outcome outcome = Compare(Reopen(home, TouchesTarget(scenario)), scenario);
      if (killed) {
        EXPECT_NE(outcome, Outcome::kOther);
      } else {
        EXPECT_EQ(outcome, Outcome::kAfter);
      }
      ++points;
      if (!killed) break;
      if (::testing::Test::HasFailure()) return;
    }
  }
  RecordProperty("injection_points", points);
  EXPECT_GT(points, 50);
}

}  // namespace
