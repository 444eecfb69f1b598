// The main window's state as its enabling rules see it, computed once per refresh.
#pragma once

#include "core/settings/connection_state.h"

namespace mirl {

struct MainState {
  ConnectionState connection = ConnectionState::Offline;
  bool online() const { return IsOnline(connection); }
};

}  // namespace mirl
