// What the environment settings dialog shows and edits, in the program's CP932 text.
#pragma once

#include <string>

namespace mirl {

// How the mail host is reached beyond its name (the "接続の詳細" dialog).
struct ConnectionProfileValues {
  int pop3_port = 110;
  std::string smtp_server;  // empty: the same as the server
  int smtp_port = 587;
  int security = 0;  // Settings::HostSecurity
  std::string ca_file;
};

struct EnvironmentValues {
  std::string server;
  std::string user_name;
  std::string home_dir;
  std::string data_base;
  bool use_local = false;
  std::string mail_adr;
  std::string real_user_name;
  int mail_code = 1;  // 0 EUC, 1 JIS, 2 SJIS
  int mail_check_minutes = 3;
  bool post_top = false;
  bool mail_del = true;
  bool mail_read = false;
  ConnectionProfileValues profile;
};

}  // namespace mirl
