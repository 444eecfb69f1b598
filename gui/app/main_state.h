// The main window's state as its enabling rules see it, computed once per refresh.
#pragma once

#include "core/settings/connection_state.h"

namespace mirl {

struct MainState {
  ConnectionState connection = ConnectionState::Offline;
  bool folder_open = false;
  bool shown_is_outbox = false;
  int mail_count = 0;      // mails of the shown folder
  int selected_count = 0;  // selected rows of the mail list
  int caret = -1;          // row of the mail list's caret, -1 when none
  bool body_selection = false;
  bool directory_loaded = false;
  int sort_type = 0;
  bool large_list_font = false;
  bool large_toolbar = false;

  bool online() const { return IsOnline(connection); }
  // The rules of the command table: the folder holds mail; at most one mail is selected.
  bool mails() const { return mail_count > 0; }
  bool one() const { return selected_count <= 1; }
};

}  // namespace mirl
