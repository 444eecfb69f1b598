// Sending through the real loopback host: Postfix takes the mail, Dovecot hands it out
// again over POP3, and Python's email package reads it. Send all from the outbox, the
// destination-list loop, and a send-all killed in a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "core/compose/outbox_record.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "core/transport/destination_sender.h"
#include "core/transport/host_send_session.h"
#include "core/transport/outbox_sender.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/ruzirir.h"
#include "mail_host.h"

namespace {

namespace fs = std::filesystem;
using integration::MailHost;
using integration::SplitMessageFile;
using Seen = std::multimap<std::string, std::string>;

// What Python sees in a mail, one "key<TAB>hex" line per item.
constexpr const char* kReader = R"PY(
import sys, email, email.utils
from email import policy
data = open(sys.argv[1], 'rb').read()
m = email.message_from_bytes(data, policy=policy.default)
raw = email.message_from_bytes(data, policy=policy.compat32)
def out(key, value):
    if isinstance(value, str): value = value.encode('utf-8')
    print(key + '\t' + value.hex())
out('subject', str(m['Subject'] or ''))
for name in ('From', 'To', 'Cc'):
    if m[name] is not None:
        for a in m[name].addresses:
            out(name.lower(), a.display_name + ' <' + a.addr_spec + '>')
        for d in m[name].defects:
            out('defect', name + ': ' + type(d).__name__)
        for pair in email.utils.getaddresses(raw.get_all(name, [])):
            out('getaddresses ' + name.lower(), pair[1])
for part in m.walk():
    if part.is_multipart(): continue
    name = part.get_filename()
    payload = part.get_payload(decode=True)
    if name is None and part.get_content_type() == 'text/plain':
        out('charset', part.get_content_charset())
        out('text', payload.decode(part.get_content_charset()).replace('\r\n', '\n'))
    else:
        out('file ' + name, payload)
)PY";

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing file later shows up as a failed expectation rather than an exception.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Converts the UTF-8 literals in this file to CP932, the form the mail code takes for every kanji
// code except UTF-8.
std::string Sjis(const std::string& utf8) { return ruvivaz::Utf8ToCp932(utf8); }

// Turns the reader's hex back into bytes, two digits per byte: "e6bc" gives the two bytes 0xE6
// 0xBC. A trailing odd digit is dropped by the `i + 1 < size` bound.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// Collects every value under one key. A multimap keeps equal keys in the order they were inserted,
// so the vector follows the order of the Python output.
std::vector<std::string> All(const Seen& seen, const std::string& key) {
  std::vector<std::string> values;
  for (auto [it, end] = seen.equal_range(key); it != end; ++it) values.push_back(it->second);
  return values;
}

// Takes the raw Subject header of a received mail. The 11 skipped characters are the CR, the LF
// and "Subject: " (2 + 9). The value runs to the next CRLF, so a folded subject yields only its
// first line.
std::string SubjectOf(const std::string& mail) {
  const size_t at = mail.find("\r\nSubject: ");
  if (at == std::string::npos) return {};
  const size_t start = at + 11;
  return mail.substr(start, mail.find("\r\n", start) - start);
}

// Listener that gathers every reported error, converted from CP932 to UTF-8, one per line. The
// text goes into assertion messages. It answers true to every progress call.
class Listener : public ruzirir::HostListener {
 public:
  void ReportError(const std::string& message) override {
    errors += ruvivaz::Cp932ToUtf8(message) + "\n";
  }
  bool Progress(Phase, long, long) override { return true; }
  std::string errors;
};

// Sends through a real session and writes down each mail the host accepted; can kill the
// process just before a given mail or just after the host accepted it.
class RecordingSession : public mirl::SendSession {
 public:
  // Wraps a real session and stores it by reference, so `inner` must outlive this object. `log` is
  // the path of the file that lists each accepted subject.
  RecordingSession(mirl::SendSession& inner, std::string log) : inner_(inner), log_(log) {}
  bool Begin() override { return inner_.Begin(); }
  bool Send(const ruzirir::SendRequest& request) override {
    // Mails are counted from 1, so a kill point of 0 never fires and `kill_before = 2` stops the
    // child at the start of the second Send, before the host sees that mail.
    ++mails_;
    if (mails_ == kill_before) kill(getpid(), SIGKILL);
    if (!inner_.Send(request)) return false;
    // The temporary stream is destroyed at the end of this statement, which writes the subject to
    // disk before the kill that may follow. The log therefore holds exactly the mails the host
    // said yes to.
    std::ofstream(log_, std::ios::app) << request.subject << "\n";
    // Dying here leaves a mail accepted by the host while its outbox record, as far as the calling
    // code goes, has not been removed yet.
    if (mails_ == kill_after) kill(getpid(), SIGKILL);
    return true;
  }
  void End() override { inner_.End(); }

  // Number of the Send call (from 1) at which to kill the process before handing the mail over; 0
  // means never.
  int kill_before = 0;
  // Number of the Send call at which to kill the process after the host accepted and the log was
  // written; 0 means never.
  int kill_after = 0;

 private:
  mirl::SendSession& inner_;
  std::string log_;
  int mails_ = 0;
};

class SendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library startup must succeed before any session can be opened; TearDown pairs it with
    // the cleanup call.
    ASSERT_EQ(ruzirir::RuziRirStartup(1, 1), 0);
    host_ = MailHost::FromScript();
    ASSERT_NE(host_.submission_port, 0) << "scripts/mailhost env gave nothing";
    // The scratch directory name carries the process id and the test name, so parallel runs and
    // the tests in this file never share files.
    dir_ = fs::temp_directory_path() /
           ("mirl_send_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes leftovers of an earlier run that was killed before TearDown, so each test starts
    // from an empty directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "state");
    fs::create_directories(dir_ / "home" / "FORDER");
    // The trailing slash is kept because home_ is handed as a directory prefix to the outbox,
    // folder and mirlutil code.
    home_ = (dir_ / "home").string() + "/";
    settings_.SetMailAdr("taro@mirl.test");
    settings_.SetRealUserName(Sjis("山田 太郎"));
    // Empties the receiving mailboxes, so mails left by an earlier test cannot be counted as this
    // test's arrivals.
    for (const char* user : {"hanako", "jiro"}) MailHost::Clear(user);
  }
  void TearDown() override {
    ruzirir::RuziRirCleanup();
    fs::remove_all(dir_);
  }

  // Opens a host session for a test user, whose password is the user name plus "-pass". Connection
  // state is kept under the scratch "state" directory. Returns the library's session handle.
  int Open(const std::string& user) {
    return ruzirir::SessionOpen(user, user + "-pass", "127.0.0.1",
                                host_.Profile((dir_ / "state").string()));
  }

  // Waits for `count` mails in the user's mailbox and takes them all over POP3.
  std::vector<std::string> ReceiveAll(const std::string& user, int count) {
    // A count that never arrives is reported with the count actually seen; the transfer below
    // still runs.
    EXPECT_TRUE(MailHost::WaitForCount(user, count)) << MailHost::Count(user);
    Listener listener;
    const int handle = Open(user);
    const std::string file = (dir_ / "hostmail.$$$").string();
    // Also mail "read" before: a mailbox cleared and filled again may reuse message ids.
    EXPECT_EQ(ruzirir::MailboxTransfer(handle, listener, file, true, ruzirir::kAlsoRead, nullptr),
              count)
        << listener.errors;
    ruzirir::SessionClose(handle);
    // The transfer writes every mail into one file; SplitMessageFile cuts it back into separate
    // raw mails in order.
    return SplitMessageFile(ReadAll(file));
  }

  // Runs the Python reader on one raw mail and returns what it saw, keyed by item. The values are
  // hex-encoded so that tabs, line ends and binary bytes fit in one output line. If python3 cannot
  // be started, the map is empty and the caller's expectations fail.
  Seen ReadWithPython(const std::string& mail) {
    const fs::path file = dir_ / "mail.eml";
    const fs::path script = dir_ / "reader.py";
    std::ofstream(file, std::ios::binary) << mail;
    std::ofstream(script) << kReader;
    Seen seen;
    FILE* pipe = popen(("python3 " + script.string() + " " + file.string()).c_str(), "r");
    if (pipe == nullptr) return seen;
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      const size_t tab = line.find('\t');
      // Lines without a tab, such as Python error output, are skipped; the missing items then fail
      // the checks.
      if (tab != std::string::npos) seen.emplace(line.substr(0, tab), Unhex(line.substr(tab + 1)));
    }
    return seen;
  }

  void AddRecord(const std::string& subject, const std::string& to, bool keep_copy) {
    // The keep-copy setting is set before the record is written, so each record carries its own
    // choice. SendAllKeepsTheRefusedRecord relies on this when it mixes kept and unkept records.
    settings_.SetOutBoxSave(keep_copy ? 1 : 0);
    compose::OutboxMail mail;
    mail.subject = subject;
    mail.to = to;
    mail.mail_code = compose::kCodeJis;
    const std::string body = (dir_ / "record-body.txt").string();
    // The body includes a line starting with ".", which must survive the SMTP end-of-data
    // convention unchanged.
    std::ofstream(body, std::ios::binary) << Sjis("本文です。\n.で始まる行\n");
    std::string error;
    ASSERT_TRUE(
        compose::WriteOutboxRecord(home_, mail, settings_, body, std::time(nullptr), &error))
        << error;
  }

  // Lists the Subject of each mail in a folder, in folder order. An unopenable folder gives an
  // empty list. A mail without a Subject gives "".
  std::vector<std::string> FolderSubjects(std::string_view folder) {
    store::MailFolder mails(home_);
    std::vector<std::string> subjects;
    if (!mails.OpenFolder(std::string(folder))) return subjects;
    for (int i = 0; i < mails.GetCount(); ++i) {
      mails.SeekMessage(i);
      std::string subject;
      for (std::string line; mails.ReadHeaderLine(line) && line != "\n";) {
        // The header line ends in "\n". substr(9, size - 10) drops the 9 characters of "Subject: "
        // and that final line end.
        if (line.rfind("Subject: ", 0) == 0) subject = line.substr(9, line.size() - 10);
      }
      subjects.push_back(subject);
    }
    return subjects;
  }

  MailHost host_;
  fs::path dir_;
  std::string home_;
  mirl::Settings settings_;
};

// A mail as the editor sends it, in each kanji code, with two attached files and names
// holding commas and colons: everything reads back whole after the trip through Postfix
// and Dovecot, the 300-character subject included, every line within its limits.
TEST_F(SendTest, EveryKanjiCodeReadsBackWhole) {
  std::string subject = "Re: ";
  for (int i = 0; i < 50; ++i) subject += "長い件名の試験";
  // UTF-8 kanji and kana take 3 bytes each. The 50 repeats give 350 characters. Cutting at 4 + 900
  // bytes keeps "Re: " and exactly 300 of them, without splitting a character.
  subject = subject.substr(0, 4 + 300 * 3);  // 300 Japanese characters after "Re: "
  std::string pdf;
  // 10240 bytes. Because 7 shares no factor with 256, every run of 256 values of i hits each byte
  // value once, so each byte appears 40 times.
  for (int i = 0; i < 256 * 40; ++i) pdf += static_cast<char>(i * 7 % 256);
  // The length 8 is given so the leading NUL is kept. The content holds CR LF "." CR LF, the SMTP
  // end-of-data sequence, which the attachment encoding must protect.
  const std::string small("\x00\x01\r\n.\r\n\xff", 8);
  std::ofstream(dir_ / "a.bin", std::ios::binary) << pdf;
  std::ofstream(dir_ / "b.bin", std::ios::binary) << small;
  const std::string text = "花子さん\n\n資料を送ります。\n.で始まる行\n以上";

  for (const int code :
       {ruzirir::kKanjiJis, ruzirir::kKanjiSjis, ruzirir::kKanjiEuc, ruzirir::kKanjiUtf8}) {
    SCOPED_TRACE(code);
    const bool utf8 = code == ruzirir::kKanjiUtf8;
    // For UTF-8 the test text is sent as is. Every other code gets it converted to CP932, the
    // input form those codes take.
    auto in_code = [utf8](const std::string& value) { return utf8 ? value : Sjis(value); };
    // Only the UTF-8 run adds characters beyond the Basic Multilingual Plane, as the other runs go
    // through CP932 conversion.
    const std::string mail_subject = utf8 ? "𠮷野家 😀 " + subject : subject;
    std::ofstream(dir_ / "body.txt", std::ios::binary) << in_code(text);
    ruzirir::SendRequest request;
    request.from_address = "taro@mirl.test";
    request.full_name = in_code("Suzuki, 部長");
    // The display names hold a comma and a colon, which must stay inside a quoted or encoded
    // phrase. Otherwise Python would read extra addresses or a group and report defects.
    request.to = in_code("\"ACME Inc.: 花子\" <hanako@mirl.test>");
    request.cc = in_code("\"Doe, John\" <jiro@mirl.test>");
    request.subject = in_code(mail_subject);
    request.body_path = (dir_ / "body.txt").string();
    request.kanji_code = code;
    request.type = ruzirir::kMailWithAttachment;
    request.attachments = {{(dir_ / "a.bin").string(), Sjis("報告書（最終版）, 第2稿.pdf"), false},
                           {(dir_ / "b.bin").string(), Sjis("図面 1.bin"), false}};
    Listener listener;
    const int sender = Open("taro");
    // Begin, Send and End are called in that order on one session; the handle is closed only after
    // End.
    mirl::HostSendSession session(sender, listener);
    ASSERT_TRUE(session.Begin()) << listener.errors;
    ASSERT_TRUE(session.Send(request)) << listener.errors;
    session.End();
    ruzirir::SessionClose(sender);

    const std::vector<std::string> mails = ReceiveAll("hanako", 1);
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    // Only the header is checked for line lengths; it ends at the first empty line.
    const std::string head = mail.substr(0, mail.find("\r\n\r\n"));
    std::istringstream lines(head);
    for (std::string line; std::getline(lines, line);) {
      // getline leaves the CR on each line, so 999 is the 998-character header line limit plus
      // that CR.
      EXPECT_LE(line.size(), 999u);
      if (line.find("=?") != std::string::npos) {
        // Lines carrying encoded words must stay within 76 characters.
        EXPECT_LE(line.size(), 77u) << line;  // with its CR
      }
    }
    const Seen seen = ReadWithPython(mail);
    EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{mail_subject});
    EXPECT_EQ(All(seen, "from"), std::vector<std::string>{"Suzuki, 部長 <taro@mirl.test>"});
    EXPECT_EQ(All(seen, "to"), std::vector<std::string>{"ACME Inc.: 花子 <hanako@mirl.test>"});
    EXPECT_EQ(All(seen, "cc"), std::vector<std::string>{"Doe, John <jiro@mirl.test>"});
    EXPECT_EQ(All(seen, "getaddresses from"), std::vector<std::string>{"taro@mirl.test"});
    EXPECT_EQ(All(seen, "getaddresses to"), std::vector<std::string>{"hanako@mirl.test"});
    EXPECT_EQ(All(seen, "getaddresses cc"), std::vector<std::string>{"jiro@mirl.test"});
    EXPECT_EQ(All(seen, "defect"), std::vector<std::string>{});
    // The reader turns CRLF into LF; the sent body also gains a final line end after "以上", hence
    // the added "\n".
    EXPECT_EQ(All(seen, "text"), std::vector<std::string>{text + "\n"});
    EXPECT_EQ(All(seen, "file 報告書（最終版）, 第2稿.pdf"), std::vector<std::string>{pdf});
    EXPECT_EQ(All(seen, "file 図面 1.bin"), std::vector<std::string>{small});
    // The Cc copy to jiro is never taken, so it is cleared on each pass through the loop.
    MailHost::Clear("jiro");
  }
}

// Three mails wait; the host refuses the second (unknown recipient). The first and third
// arrive and leave the outbox, the second stays; every kept copy asked for is written.
TEST_F(SendTest, SendAllKeepsTheRefusedRecord) {
  AddRecord("first", "hanako@mirl.test", true);
  AddRecord("second", "nobody@mirl.test", true);
  // The third record asks for no kept copy, so the keep tray should end with only "first" and
  // "second".
  AddRecord("third", "hanako@mirl.test", false);
  Listener listener;
  const int handle = Open("taro");
  mirl::HostSendSession session(handle, listener);
  mirl::OutboxSender sender(home_, settings_);
  const mirl::OutboxSendResult result = sender.SendAll(session);
  ruzirir::SessionClose(handle);
  // SendAll carries on after the refusal: two sent, one failed, and the refusal reaches the
  // listener naming the refused address.
  EXPECT_EQ(result.sent, 2);
  EXPECT_EQ(result.failed, 1);
  EXPECT_NE(listener.errors.find("nobody@mirl.test"), std::string::npos) << listener.errors;
  // Only the refused record stays in the outbox. Its kept copy is still written, as the next line
  // checks.
  EXPECT_EQ(FolderSubjects(store::kOutboxName), std::vector<std::string>{"second"});
  EXPECT_EQ(FolderSubjects(store::kKeepTrayName), (std::vector<std::string>{"first", "second"}));
  std::vector<std::string> arrived;
  for (const std::string& mail : ReceiveAll("hanako", 2)) arrived.push_back(SubjectOf(mail));
  EXPECT_EQ(arrived, (std::vector<std::string>{"first", "third"}));
}

// A send-all killed at several points (before a mail, and between the host's yes and the
// record's removal): every mail is still in the outbox or arrived, and the next send-all
// delivers the rest; only the mail caught in between may arrive twice.
TEST_F(SendTest, SendAllKilledInAChildLosesNothing) {
  const std::vector<std::string> subjects = {"one", "two", "three"};
  struct Point {
    int kill_before;
    int kill_after;
  };
  // Each point is (kill before mail n, kill after mail n). For example, {0, 2} dies after the host
  // accepted "two" but before SendAll could finish with its record.
  for (const Point point : {Point{1, 0}, Point{0, 1}, Point{2, 0}, Point{0, 2}, Point{0, 3}}) {
    SCOPED_TRACE("before " + std::to_string(point.kill_before) + ", after " +
                 std::to_string(point.kill_after));
    MailHost::Clear("hanako");
    // The home tree is rebuilt for each point, so the outbox starts with exactly the three records
    // added below.
    fs::remove_all(dir_ / "home");
    fs::create_directories(dir_ / "home" / "FORDER");
    fs::remove(dir_ / "accepted");
    for (const std::string& subject : subjects) AddRecord(subject, "hanako@mirl.test", false);

    const pid_t child = fork();
    // The send runs in a child so the SIGKILL ends only that process. The parent then inspects the
    // files and the mailbox the child left behind.
    if (child == 0) {
      Listener listener;
      const int handle = Open("taro");
      mirl::HostSendSession host_session(handle, listener);
      RecordingSession session(host_session, (dir_ / "accepted").string());
      session.kill_before = point.kill_before;
      session.kill_after = point.kill_after;
      mirl::OutboxSender sender(home_, settings_);
      sender.SendAll(session);
      // _exit skips the child's copies of test-framework and static destructors. It is reached
      // only if no kill point fired, and the assertion below treats that as a failure.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by signal proves the kill point was actually reached.
    ASSERT_TRUE(WIFSIGNALED(status));

    // Right after the kill: what the host accepted arrives; the rest still waits.
    std::vector<std::string> accepted;
    std::ifstream log(dir_ / "accepted");
    for (std::string line; std::getline(log, line);) accepted.push_back(line);
    std::vector<std::string> arrived;
    for (const std::string& mail : ReceiveAll("hanako", static_cast<int>(accepted.size()))) {
      arrived.push_back(SubjectOf(mail));
    }
    // The mails that arrive are exactly the logged ones, in the same order.
    EXPECT_EQ(arrived, accepted);
    const std::vector<std::string> waiting = FolderSubjects(store::kOutboxName);
    for (const std::string& subject : subjects) {
      // A mail may be in both places: one killed after acceptance can still wait in the outbox.
      const bool in_outbox = std::count(waiting.begin(), waiting.end(), subject) > 0;
      const bool in_mailbox = std::count(arrived.begin(), arrived.end(), subject) > 0;
      EXPECT_TRUE(in_outbox || in_mailbox) << subject << " is lost";
    }

    // The next send-all delivers what waits.
    Listener listener;
    const int handle = Open("taro");
    mirl::HostSendSession session(handle, listener);
    mirl::OutboxSender sender(home_, settings_);
    sender.SendAll(session);
    ruzirir::SessionClose(handle);
    // The second SendAll, run without kills, must leave no record waiting.
    EXPECT_EQ(sender.Waiting(), 0) << listener.errors;
    // Exactly the mails that were waiting arrive now, including any one that had arrived already.
    for (const std::string& mail : ReceiveAll("hanako", static_cast<int>(waiting.size()))) {
      arrived.push_back(SubjectOf(mail));
    }
    EXPECT_EQ(std::set<std::string>(arrived.begin(), arrived.end()),
              std::set<std::string>(subjects.begin(), subjects.end()));
    // A duplicate is possible only when the kill fell after the host's yes, and at most one mail
    // was caught there.
    EXPECT_LE(arrived.size(), subjects.size() + (point.kill_after > 0 ? 1 : 0));
  }
}

// Destination list kept in a vector of (name, address) pairs. Remove erases in place, so the
// entries after it move down one index.
class ListEntries : public mirl::DestinationEntries {
 public:
  int Count() const override { return static_cast<int>(entries.size()); }
  std::string Name(int index) const override { return entries[static_cast<size_t>(index)].first; }
  std::string Address(int index) const override {
    return entries[static_cast<size_t>(index)].second;
  }
  void Remove(int index) override { entries.erase(entries.begin() + index); }
  std::vector<std::pair<std::string, std::string>> entries;
};

// One mail per entry, stopped after two of five: two arrive, three entries remain.
TEST_F(SendTest, DestinationListStoppedAfterTwoOfFive) {
  ListEntries list;
  for (int i = 1; i <= 5; ++i) {
    list.entries.push_back(
        {"entry" + std::to_string(i), i % 2 ? "hanako@mirl.test" : "jiro@mirl.test"});
  }
  std::ofstream(dir_ / "body.txt", std::ios::binary) << Sjis("お知らせです。\n");
  ruzirir::SendRequest mail;
  mail.from_address = "taro@mirl.test";
  mail.subject = Sjis("全員へのお知らせ");
  mail.body_path = (dir_ / "body.txt").string();
  mail.kanji_code = ruzirir::kKanjiJis;
  Listener listener;
  const int handle = Open("taro");
  mirl::HostSendSession session(handle, listener);
  ASSERT_TRUE(session.Begin()) << listener.errors;
  int asked = 0;
  const mirl::EachSendResult result = mirl::SendToEachEntry(
      session, mail, list, [&asked](const std::string&) { return ++asked == 3; });
  session.End();
  ruzirir::SessionClose(handle);
  EXPECT_EQ(result.sent, 2);
  EXPECT_TRUE(result.stopped);
  ASSERT_EQ(list.Count(), 3);
  // The two sent entries were removed from the list, so entry3 now leads the three that remain.
  EXPECT_EQ(list.Name(0), "entry3");
  EXPECT_EQ(ReceiveAll("hanako", 1).size(), 1u);
  EXPECT_EQ(ReceiveAll("jiro", 1).size(), 1u);
}

// mirlutil: a UTF-8 mail from the command line arrives intact; outbox lists what waits and
// send-outbox sends it as send-all does.
TEST_F(SendTest, MirlutilSendsUtf8AndTheOutbox) {
  const std::string mirlutil = std::string(MIRL_BINARY_DIR) + "/apps/mirlutil";
  // The tool's path comes from the build; when the binary is absent the test is skipped instead of
  // failed.
  if (!fs::is_regular_file(mirlutil)) GTEST_SKIP() << "mirlutil is not built";
  // Runs mirlutil with the password passed through the environment and stderr saved to a file.
  // Standard output goes into `out`; the tool's exit code is returned.
  auto run = [&](const std::string& arguments, std::string* out) {
    const std::string command = "MIRL_TEST_PASSWORD=taro-pass " + mirlutil + " " + arguments +
                                " 2>" + (dir_ / "stderr").string();
    FILE* pipe = popen(command.c_str(), "r");
    out->clear();
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, n);
    return WEXITSTATUS(pclose(pipe));
  };
  const std::string connection = " --host 127.0.0.1 --ca " + host_.ca_file + " --smtp-port " +
                                 std::to_string(host_.submission_port) +
                                 " --user taro --password-env MIRL_TEST_PASSWORD";
  // The body is written as UTF-8 with no conversion, matching "--code utf8" below.
  std::ofstream(dir_ / "body.txt") << "𠮷野家 😀\n髙橋さん\n";
  std::string out;
  ASSERT_EQ(run("send" + connection +
                    " --from taro@mirl.test --name '𠮷田 😀' --to hanako@mirl.test"
                    " --subject '𠮷野家 😀' --code utf8 " +
                    (dir_ / "body.txt").string(),
                &out),
            0)
      << ReadAll(dir_ / "stderr");
  std::vector<std::string> mails = ReceiveAll("hanako", 1);
  ASSERT_EQ(mails.size(), 1u);
  const Seen seen = ReadWithPython(mails[0]);
  EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{"𠮷野家 😀"});
  EXPECT_EQ(All(seen, "from"), std::vector<std::string>{"𠮷田 😀 <taro@mirl.test>"});
  EXPECT_EQ(All(seen, "text"), std::vector<std::string>{"𠮷野家 😀\n髙橋さん\n"});

  AddRecord(Sjis("会議の件"), "hanako@mirl.test", false);
  AddRecord("second", "jiro@mirl.test", true);
  ASSERT_EQ(run("outbox " + home_, &out), 0) << ReadAll(dir_ / "stderr");
  // One tab-separated line per record: index, code, body type, "keep" or "-", address and subject.
  // The subject stored as CP932 is printed as UTF-8.
  EXPECT_EQ(out,
            "0\tjis\ttext\t-\thanako@mirl.test\t会議の件\n"
            "1\tjis\ttext\tkeep\tjiro@mirl.test\tsecond\n");
  ASSERT_EQ(run("send-outbox" + connection + " --from taro@mirl.test " + home_, &out), 0)
      << ReadAll(dir_ / "stderr");
  EXPECT_EQ(out, "2 sent, 0 waiting\n");
  EXPECT_EQ(ReceiveAll("hanako", 1).size(), 1u);
  EXPECT_EQ(ReceiveAll("jiro", 1).size(), 1u);
  // Only the record written with keep_copy set leaves a copy in the keep tray.
  EXPECT_EQ(FolderSubjects(store::kKeepTrayName), std::vector<std::string>{"second"});
}

}  // namespace
