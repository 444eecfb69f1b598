/*
 * Tests how the configuration directory is chosen: a value set in code wins over MIRL3_CONFIG_DIR,
 * which wins over an absolute XDG_CONFIG_HOME, which wins over HOME/.config. A relative
 * XDG_CONFIG_HOME is ignored, and setting "" falls back to the environment again. ScopedEnv
 * objects change the environment for one block and restore it in reverse order when they go out of
 * scope.
 */
#include "lib/platform/config_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string at once, since a later setenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConfigDirTest, TheOverrideBeatsTheEnvironmentWhichBeatsTheDefault) {
  ScopedEnv home("HOME", "/home/taro");
  {
    ScopedEnv mirl("MIRL3_CONFIG_DIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ConfigDir(), "/home/taro/.config/Mirl3");
  }
  {
    ScopedEnv mirl("MIRL3_CONFIG_DIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(ConfigDir(), "/xdg/Mirl3");
  }
  {
    ScopedEnv mirl("MIRL3_CONFIG_DIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(ConfigDir(), "/home/taro/.config/Mirl3");
  }
  ScopedEnv mirl("MIRL3_CONFIG_DIR", "/env/dir");
  ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
  EXPECT_EQ(ConfigDir(), "/env/dir");
  SetConfigDir("/given/dir");
  EXPECT_EQ(ConfigDir(), "/given/dir");
  EXPECT_EQ(HivePath(), "/given/dir/registry.reg");
  SetConfigDir("");
  EXPECT_EQ(ConfigDir(), "/env/dir");
}

}  // namespace
}  // namespace platform
