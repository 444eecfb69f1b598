// Start and stop of the library: libcurl's global state lives exactly between these two.
#include <curl/curl.h>

#include "lib/ruzirir/ruzirir.h"
#include "lib/ruzirir/session_table.h"

namespace ruzirir {

int RuziRirStartup(int major_version, int minor_version) {
  // The caller asks for interface 1.1; anything older than that we cannot serve.
  if (major_version < 1 || (major_version == 1 && minor_version < 1)) return 1;
  return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? 0 : 1;
}

void RuziRirCleanup() {
  // A call still running (cleanup reached from inside its progress handler) keeps
  // libcurl: the process is ending anyway.
  if (SessionTable::Instance().CloseAll()) curl_global_cleanup();
}

}  // namespace ruzirir
