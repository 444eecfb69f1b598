// What the environment settings dialog shows and edits, in the program's CP932 text.
#pragma once

#include <string>

namespace mirl {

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
};

}  // namespace mirl
