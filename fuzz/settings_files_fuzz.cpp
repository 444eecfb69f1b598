// Settings files come from disk and may be damaged or hand-edited: the hive parser and the
// INI reader must take any bytes without crashing, and a parsed hive must survive a
// write and a re-read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/platform/hive_content.h"
#include "lib/platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  platform::HiveContent hive;
  hive.Parse(text);
  const std::string formatted = hive.Format();
  platform::HiveContent reread;
  if (!reread.Parse(formatted) || reread.Format() != formatted) std::abort();

  platform::IniFile ini;
  ini.LoadText(text);
  ini.GetString("Host", "Server", "x", 16);
  ini.GetInt("User", "MailChkTime", 3);
  return 0;
}
