// The host library's connection profile from the settings.
#pragma once

#include <string>

#include "lib/ruzirir/ruzirir.h"

namespace mirl {

class Settings;

// `state_dir` (native path) keeps the library's record of mail already received.
ruzirir::ConnectionProfile MakeHostProfile(const Settings& settings, const std::string& state_dir);

}  // namespace mirl
