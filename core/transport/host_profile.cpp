/*
 * Builds the host library's connection profile from the settings.
 */
#include "core/transport/host_profile.h"

#include "core/settings/settings.h"
#include "lib/platform/file_name.h"

namespace mirl {

ruzirir::ConnectionProfile MakeHostProfile(const Settings& settings, const std::string& state_dir) {
  ruzirir::ConnectionProfile profile;
  profile.pop_port = settings.Pop3Port();
  profile.smtp_host = settings.SmtpServer();
  profile.smtp_port = settings.SmtpPort();
  switch (settings.Security()) {
    case Settings::kImplicitTls:
      profile.security = ruzirir::Security::kTlsImplicit;
      break;
    case Settings::kPlainText:
      profile.security = ruzirir::Security::kNone;
      break;
    default:  // anything unknown keeps TLS required
      profile.security = ruzirir::Security::kStartTls;
      break;
  }
  // An empty CA file setting stays empty instead of being converted.
  profile.ca_file =
      settings.CaFile().empty() ? std::string() : platform::NativePath(settings.CaFile());
  profile.state_dir = state_dir;
  if (settings.MaxMailSize() > 0) {
    // The setting is in megabytes: shifting by 20 multiplies by 1048576, so 5 gives 5242880 bytes.
    // The widening cast comes first so the shift cannot overflow int. Zero or less leaves the
    // field as initialized.
    profile.max_mail_bytes = static_cast<long long>(settings.MaxMailSize()) << 20;
  }
  return profile;
}

}  // namespace mirl
