/*
 * A scratch home directory, a mailbox kept as plain files, a disk layer that can kill the process,
 * and a reader of folder subjects, for the receive and send tests. FileHost numbers each added
 * mail so that a sorted listing of its directory gives arrival order. Transfer copies every mail,
 * each ended by a ".\r\n" line, into one download file and syncs it before any mail is removed
 * from the host. It can fail or kill the process at chosen stages. KillingFileIo counts every
 * change to the disk, kills the process at the chosen one, and can refuse writes to matching
 * paths.
 */
#include "receive_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/store/mail_folder.h"

namespace transport_test {

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp fills the six X's in place, so the
  // pattern string becomes the directory's path.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/rcvXXXXXX";
  // If mkdtemp fails, path_ stays empty, which callers check before using the directory.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  // Nothing is removed when the directory was never created.
  if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

void FileHost::Add(const std::string& subject) {
  mkdir(directory_.c_str(), 0700);
  // Numbers start at 1000, so names such as "1000-first" and "1001-second" have equal width and
  // sort in the order they were added.
  const std::string name = directory_ + "/" + std::to_string(next_number_++) + "-" + subject;
  WriteWhole(
      name, "From: host@example.jp\r\nSubject: " + subject + "\r\n\r\nbody of " + subject + "\r\n");
}

std::vector<std::string> FileHost::Mails() const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory_.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      // Skips ".", ".." and any hidden file.
      if (entry->d_name[0] != '.') names.push_back(directory_ + "/" + entry->d_name);
    }
    closedir(dir);
  }
  // readdir gives no set order, so sorting is what makes the list follow arrival order.
  std::sort(names.begin(), names.end());
  return names;
}

int FileHost::Waiting() const { return static_cast<int>(Mails().size()); }

void FileHost::MaybeKill(Stage stage) const {
  if (kill_at_ == stage) kill(getpid(), SIGKILL);
}

int FileHost::Transfer(const std::string& path, bool delete_after, int /*read_mode*/,
                       int* waiting_after) {
  ++transfers_;
  // One-shot: the download file is emptied, the mails stay on the host, and -1 reports the
  // failure.
  if (fail_next_) {
    fail_next_ = false;
    WriteWhole(path, "");
    return -1;
  }
  const std::vector<std::string> mails = Mails();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return -1;
  for (size_t i = 0; i < mails.size(); ++i) {
    // The half-written kill comes after the first half of the mails: with 4 mails it fires before
    // the third is written. With a single mail, size/2 is 0 and the i > 0 test keeps it from
    // firing.
    if (i == mails.size() / 2 && i > 0) MaybeKill(Stage::kHalfWritten);
    const std::string text = ReadWhole(mails[i]) + ".\r\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  }
  // The file is synced and closed before the written-stage kill and any deletion, so a kill after
  // this point always leaves a complete file.
  fsync(fd);
  close(fd);
  MaybeKill(Stage::kWritten);
  // The file stays complete, yet -1 is returned; the mails leave the host only when
  // deleted_before_failing_ was set.
  if (fail_after_writing_) {
    fail_after_writing_ = false;
    if (deleted_before_failing_) {
      for (const std::string& mail : mails) std::remove(mail.c_str());
    }
    return -1;
  }
  if (delete_after) {
    for (const std::string& mail : mails) std::remove(mail.c_str());
  }
  MaybeKill(Stage::kDeleted);
  // Reports 0 after deleting, otherwise the count still on the host.
  if (waiting_after != nullptr) *waiting_after = delete_after ? 0 : Waiting();
  return static_cast<int>(mails.size());
}

bool KillingFileIo::Allow(Change change, const std::string& path) {
  // The count goes up before the check, so the first change is number 1 and a kill_at_ of 0 never
  // matches. A write returns false only when failing_part_ is set and occurs in the path.
  if (++changes_ == kill_at_) kill(getpid(), SIGKILL);
  return change != Change::kWrite || failing_part_.empty() ||
         path.find(failing_part_) == std::string::npos;
}

std::vector<std::string> FolderSubjects(const std::string& home, const std::string& folder) {
  store::MailFolder mails(home);
  std::vector<std::string> subjects;
  // A folder that cannot be opened yields an empty list.
  if (!mails.OpenFolder(folder)) return subjects;
  for (int i = 0; i < mails.GetCount(); ++i) {
    mails.SeekMessage(i);
    std::string line;
    // "?" marks a mail that has no Subject line.
    std::string subject = "?";
    // Header lines keep their newline, so a line of just "\n" ends the header. Dropping the
    // newline: "Subject: two\n" has size 13, and substr(9, 3) gives "two".
    while (mails.ReadHeaderLine(line) && line != "\n") {
      if (line.rfind("Subject: ", 0) == 0) subject = line.substr(9, line.size() - 10);
    }
    subjects.push_back(subject);
  }
  return subjects;
}

}  // namespace transport_test
