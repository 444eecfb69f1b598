// mirlutil's compose commands: what the send editor is filled with for a reply or a
// forward of a stored mail, from the same code as the editor, with the user's templates.
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "apps/mirlutil/command.h"
#include "core/compose/message_templates.h"
#include "core/compose/prepared_mail.h"
#include "core/settings/registry_key.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace mirlutil {
namespace {

// Filled by ParseComposeArgs. Number stays -1 and the flags stay false unless the arguments set
// them, and an empty config_dir leaves the configuration directory alone.
struct ComposeArgs {
  std::string home;    // CP932
  std::string folder;  // CP932
  int number = -1;
  bool all = false;
  bool utf8 = false;
  std::string config_dir;
};

// HOME FOLDER N [--all] [--utf8] [--config-dir DIR]; --all only where `allow_all`.
std::optional<ComposeArgs> ParseComposeArgs(const Args& args, bool allow_all) {
  ComposeArgs parsed;
  std::vector<std::string_view> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // --all counts only for reply; for forward it falls through to the "--" branch below and makes
    // a usage error.
    if (arg == "--all" && allow_all) {
      parsed.all = true;
    } else if (arg == "--utf8") {
      parsed.utf8 = true;
    } else if (arg == "--config-dir" && i + 1 < args.size()) {
      parsed.config_dir = args[++i];
    } else if (arg.starts_with("--") || positional.size() == 3) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 3) return std::nullopt;
  parsed.home = ruvivaz::Utf8ToCp932(positional[0]);
  parsed.folder = ruvivaz::Utf8ToCp932(positional[1]);
  const std::string_view number = positional[2];
  // The whole third positional must be an integer: from_chars accepts "12", but with "12x" it
  // stops at x, so end differs and parsing fails; a leading minus is accepted.
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), parsed.number);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return parsed;
}

// Prints the command's error on stderr and returns exit status 1.
int Fail(const char* command, const std::string& message) {
  std::fprintf(stderr, "mirlutil %s: %s\n", command, message.c_str());
  return 1;
}

int Prepare(const Args& raw, bool forward) {
  const char* command = forward ? "forward" : "reply";
  // Forward passes allow_all as false, so --all is a usage error there.
  const auto args = ParseComposeArgs(raw, !forward);
  if (!args) return kUsageError;
  if (!args->config_dir.empty()) platform::SetConfigDir(args->config_dir);

  // The user's settings and templates; the defaults when there is no hive yet (reading
  // would create one).
  mirl::Settings settings;
  compose::MessageTemplates templates;
  struct stat info;
  if (stat(platform::HivePath().c_str(), &info) == 0) {
    settings.Load();
    mirl::RegistryKey key;
    if (key.Open(mirl::kRegistryRootPath)) templates.Load(key);
  }

  std::string home = args->home;
  // The path checked needs a trailing slash: home "mail" becomes "mail/", and the file checked is
  // "mail/FORDER/" plus the folder name.
  if (!home.empty() && home.back() != '/') home.push_back('/');
  store::MailFolder folder(args->home);
  // OpenFolder is only tried when that path exists as a regular file.
  if (stat(platform::NativePath(home + "FORDER/" + args->folder).c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode) || !folder.OpenFolder(args->folder)) {
    return Fail(command, "cannot open folder '" + ruvivaz::Cp932ToUtf8(args->folder) + "'");
  }

  // One time value is taken here and passed to the preparation.
  const std::time_t now = std::time(nullptr);
  const compose::PrepareResult result =
      forward ? compose::PrepareForward(folder, args->number, templates, settings, now)
              : compose::PrepareReply(folder, args->number, args->all, templates, settings, now);
  // A missing message gets its own text with the folder's count; every other refusal uses
  // RefusalText, converted to UTF-8.
  if (result.refusal == compose::kNoMail) {
    return Fail(command, "no message " + std::to_string(args->number) + " (the folder holds " +
                             std::to_string(folder.GetCount()) + ")");
  }
  if (!result.ok())
    return Fail(command, ruvivaz::Cp932ToUtf8(compose::RefusalText(result.refusal)));

  const compose::PreparedMail& mail = result.mail;
  // Header lines To, Cc and Subject, a blank line, then the body; all in CP932 unless --utf8
  // converts the whole block.
  std::string out =
      "To: " + mail.to + "\nCc: " + mail.cc + "\nSubject: " + mail.subject + "\n\n" + mail.text;
  if (args->utf8) out = ruvivaz::Cp932ToUtf8(out);
  // A short write or a failed flush is reported as an error with status 1.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    return Fail(command, "write error");
  }
  return 0;
}

int Reply(const Args& args) { return Prepare(args, false); }
int Forward(const Args& args) { return Prepare(args, true); }

constexpr Command kCommands[] = {
    {"reply",
     "reply HOME FOLDER N [--all] [--config-dir DIR] [--utf8]   To, Cc, Subject and text of a "
     "reply to message N",
     Reply},
    {"forward",
     "forward HOME FOLDER N [--config-dir DIR] [--utf8]   To, Cc, Subject and text of a forward "
     "of message N",
     Forward},
};

}  // namespace

// Returned to main's command lookup, which joins it with the other tables.
std::span<const Command> ComposeCommands() { return kCommands; }

}  // namespace mirlutil
