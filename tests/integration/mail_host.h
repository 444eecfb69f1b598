// The loopback mail host of scripts/mailhost as the integration tests see it: its ports,
// its CA, and direct access to the users' mailboxes.
#pragma once

#include <string>
#include <vector>

#include "lib/ruzirir/ruzirir.h"

namespace integration {

struct MailHost {
  int smtp_port = 0;
  int submission_port = 0;
  int smtps_port = 0;
  int pop3_port = 0;
  int pop3s_port = 0;
  std::string ca_file;
  std::string other_ca_file;
  std::string domain;

  // Reads the settings from "scripts/mailhost env".
  static MailHost FromScript();

  // Runs scripts/mailhost with the arguments; its standard output.
  static std::string Script(const std::string& arguments);
  static void Clear(const std::string& user);
  static void Seed(const std::string& user, const std::vector<std::string>& files);
  static int Count(const std::string& user);
  // Waits (up to 20 s) until the user's mailbox holds `count` mails.
  static bool WaitForCount(const std::string& user, int count);

  // A profile for `user`'s POP3 (or submission) port, TLS verified against the test CA.
  ruzirir::ConnectionProfile Profile(const std::string& state_dir) const;
};

// The mails of a message file (what the host library writes), dot-stuffing undone and the
// "." lines dropped.
std::vector<std::string> SplitMessageFile(const std::string& text);

}  // namespace integration
