/*
 * Drives the scripts/mailhost helper for the integration tests. Script runs it through a shell
 * pipe and returns its standard output, and the other static members build the env, clear, seed
 * and count subcommands on top of it. FromScript parses KEY=value lines into the host's ports, CA
 * files and domain, and Profile turns those into a STARTTLS connection profile. SplitMessageFile
 * cuts a message file into separate mails.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "mail_host.h"

namespace integration {

std::string MailHost::Script(const std::string& arguments) {
  const std::string command = std::string(MIRL_SOURCE_DIR) + "/scripts/mailhost " + arguments;
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads until end of output. If popen fails the result is empty, and FromScript then leaves
    // every port at zero.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

MailHost MailHost::FromScript() {
  MailHost host;
  std::istringstream lines(Script("env"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equal = line.find('=');
    // Lines without '=' are skipped and unknown keys ignored; atoi turns a non-numeric value into
    // 0.
    if (equal == std::string::npos) continue;
    const std::string key = line.substr(0, equal);
    const std::string value = line.substr(equal + 1);
    if (key == "MIRL_SMTP_PORT") host.smtp_port = std::atoi(value.c_str());
    if (key == "MIRL_SUBMISSION_PORT") host.submission_port = std::atoi(value.c_str());
    if (key == "MIRL_SMTPS_PORT") host.smtps_port = std::atoi(value.c_str());
    if (key == "MIRL_POP3_PORT") host.pop3_port = std::atoi(value.c_str());
    if (key == "MIRL_POP3S_PORT") host.pop3s_port = std::atoi(value.c_str());
    if (key == "MIRL_MAILHOST_CA") host.ca_file = value;
    if (key == "MIRL_MAILHOST_OTHER_CA") host.other_ca_file = value;
    if (key == "MIRL_MAILHOST_DOMAIN") host.domain = value;
  }
  return host;
}

void MailHost::Clear(const std::string& user) { Script("clear " + user); }

void MailHost::Seed(const std::string& user, const std::vector<std::string>& files) {
  std::string arguments = "seed " + user;
  // Each path is wrapped in single quotes so a path with spaces reaches the script as one
  // argument.
  for (const std::string& file : files) arguments += " '" + file + "'";
  Script(arguments);
}

int MailHost::Count(const std::string& user) { return std::atoi(Script("count " + user).c_str()); }

bool MailHost::WaitForCount(const std::string& user, int count) {
  // 200 checks, 100 ms apart, give the 20-second limit.
  for (int i = 0; i < 200; ++i) {
    if (Count(user) == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

ruzirir::ConnectionProfile MailHost::Profile(const std::string& state_dir) const {
  ruzirir::ConnectionProfile profile;
  profile.pop_port = pop3_port;
  profile.smtp_port = submission_port;
  profile.security = ruzirir::Security::kStartTls;
  profile.ca_file = ca_file;
  profile.state_dir = state_dir;
  profile.timeout_seconds = 20;
  return profile;
}

std::vector<std::string> SplitMessageFile(const std::string& text) {
  // Parsing starts with one empty mail, and each "." line closes the current mail and opens the
  // next. The trailing empty mail is popped at the end, so "A\r\n.\r\nB\r\n.\r\n" gives {"A\r\n",
  // "B\r\n"}. Text after the last CRLF is ignored.
  std::vector<std::string> mails(1);
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    if (line == ".") {
      mails.emplace_back();
    } else {
      // A line starting with ".." loses one dot, undoing dot-stuffing, and gets its CRLF back.
      mails.back() += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
    }
  }
  mails.pop_back();
  return mails;
}

}  // namespace integration
