// mirlutil's message commands: the mail list of a folder in any of its orders, the body
// text of one mail as the body pane shows it, the attachments found in it, and one of them
// decoded into a file.
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "apps/mirlutil/command.h"
#include "core/message/body_display.h"
#include "core/message/mail_list.h"
#include "core/message/modern_mail.h"
#include "core/settings/header_filter.h"
#include "core/settings/registry_key.h"
#include "core/store/mail_folder.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace mirlutil {
namespace {

struct MessageArgs {
  std::string home;    // CP932
  std::string folder;  // CP932
  std::optional<int> number;
  std::optional<int> index;  // extract: the attachment
  std::string out_file;      // extract: native path
  int sort = 0;
  bool utf8 = false;
  std::string config_dir;
};

std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// HOME FOLDER [N [INDEX OUTFILE]] followed by the options a command allows.
std::optional<MessageArgs> ParseArgs(const Args& args, bool wants_number, std::string_view options,
                                     bool wants_extract = false) {
  MessageArgs parsed;
  size_t positional = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool allowed = options.find(arg) != std::string_view::npos && arg.starts_with("--");
    if (allowed && arg == "--utf8") {
      parsed.utf8 = true;
    } else if (allowed && arg == "--sort" && i + 1 < args.size()) {
      const auto sort = ParseNumber(args[++i]);
      if (!sort) return std::nullopt;
      parsed.sort = *sort;
    } else if (allowed && arg == "--config-dir" && i + 1 < args.size()) {
      parsed.config_dir = args[++i];
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else if (positional == 0) {
      parsed.home = ruvivaz::Utf8ToCp932(arg);
      ++positional;
    } else if (positional == 1) {
      parsed.folder = ruvivaz::Utf8ToCp932(arg);
      ++positional;
    } else if (positional == 2 && wants_number) {
      parsed.number = ParseNumber(arg);
      if (!parsed.number) return std::nullopt;
      ++positional;
    } else if (positional == 3 && wants_extract) {
      parsed.index = ParseNumber(arg);
      if (!parsed.index || *parsed.index < 0) return std::nullopt;
      ++positional;
    } else if (positional == 4 && wants_extract) {
      parsed.out_file = arg;
      ++positional;
    } else {
      return std::nullopt;
    }
  }
  if (positional != (wants_extract ? 5u : wants_number ? 3u : 2u)) return std::nullopt;
  return parsed;
}

// Opens an existing folder; a folder that is not there is not created.
bool OpenExisting(store::MailFolder& folder, const MessageArgs& args, const char* command) {
  std::string home = args.home;
  if (!home.empty() && home.back() != '/') home.push_back('/');
  struct stat info;
  if (stat(platform::NativePath(home + "FORDER/" + args.folder).c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode) || !folder.OpenFolder(args.folder)) {
    std::fprintf(stderr, "mirlutil %s: cannot open folder '%s'\n", command,
                 ruvivaz::Cp932ToUtf8(args.folder).c_str());
    return false;
  }
  return true;
}

// Text from mail reaches a terminal: control characters (ESC of an escape sequence, BEL, a
// CR that overwrites the line, NUL, and in UTF-8 the C1 controls) become "?". Line breaks and
// tabs stay. CP932 trail bytes are never below 0x40, so a byte below 0x20 is always a control.
std::string TerminalSafe(std::string text, bool utf8) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
      text[i] = '?';
    } else if (utf8 && byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      text.replace(i, 2, "?");
    }
  }
  return text;
}

bool Write(const std::string& text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

bool Print(std::string text, bool utf8) {
  if (utf8) text = ruvivaz::Cp932ToUtf8(text);
  return Write(TerminalSafe(std::move(text), utf8));
}

// The same for text that is UTF-8 already: CP932 unless asked for UTF-8.
bool PrintUnicode(std::string text, bool utf8) {
  if (!utf8) text = ruvivaz::Utf8ToCp932(text);
  return Write(TerminalSafe(std::move(text), utf8));
}

int Finish(bool written, const char* command) {
  if (written && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "mirlutil %s: write error\n", command);
  return 1;
}

int List(const Args& raw) {
  const auto args = ParseArgs(raw, false, "--sort --utf8");
  if (!args) return kUsageError;
  store::MailFolder folder(args->home);
  if (!OpenExisting(folder, *args, "list")) return 1;
  message::MailList list(folder);
  list.BuildSortTable();
  list.SortTable(args->sort);
  bool written = true;
  for (int row = 0; row < folder.GetCount() && written; ++row)
    written = Print(list.GetListLine(row) + "\n", args->utf8);
  return Finish(written, "list");
}

// The header filter of the settings hive; the defaults when there is no hive yet.
mirl::HeaderFilter LoadFilter() {
  mirl::HeaderFilter filter;
  struct stat info;
  if (stat(platform::HivePath().c_str(), &info) != 0) return filter;
  mirl::RegistryKey key;
  if (key.Open(mirl::kRegistryRootPath)) filter.Load(key);
  return filter;
}

bool OpenMessage(store::MailFolder& folder, const MessageArgs& args, const char* command) {
  if (!OpenExisting(folder, args, command)) return false;
  if (*args.number < 0 || *args.number >= folder.GetCount()) {
    std::fprintf(stderr, "mirlutil %s: no message %d (the folder holds %d)\n", command,
                 *args.number, folder.GetCount());
    return false;
  }
  return true;
}

// Assembles the body text of message N the way the body pane gets it.
int ShowOrParts(const Args& raw, bool parts) {
  const char* command = parts ? "parts" : "show";
  const auto args = ParseArgs(raw, true, parts ? "" : "--utf8 --config-dir");
  if (!args) return kUsageError;
  if (!args->config_dir.empty()) platform::SetConfigDir(args->config_dir);
  store::MailFolder folder(args->home);
  if (!OpenMessage(folder, *args, command)) return 1;
  const mirl::HeaderFilter filter = parts ? mirl::HeaderFilter() : LoadFilter();
  message::BodyDisplay display(folder, filter);
  display.set_unicode_text(true);
  const std::string text = display.DisplayMail(*args->number).value_or(std::string());
  if (parts) {
    bool written = Print(std::to_string(folder.attachment_count()) + "\n", false);
    for (const std::string& annotation : display.annotations())
      written = written && Print(annotation + "\n", false);
    return Finish(written, command);
  }
  // The pane's lines end in CR LF; a terminal's in LF.
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
  }
  return Finish(PrintUnicode(lines, args->utf8), command);
}

// Decodes attachment INDEX (from 0, in the order `parts` lists them) of message N into
// OUTFILE; into a directory, under the attachment's own name made safe.
int Extract(const Args& raw) {
  const char* command = "extract";
  const auto args = ParseArgs(raw, true, "", true);
  if (!args) return kUsageError;
  store::MailFolder folder(args->home);
  if (!OpenMessage(folder, *args, command)) return 1;
  message::ModernMail mail;
  if (!mail.Read(folder, *args->number, mirl::HeaderFilter()) ||
      static_cast<size_t>(*args->index) >= mail.attachments().size()) {
    std::fprintf(stderr, "mirlutil extract: message %d has no attachment %d\n", *args->number,
                 *args->index);
    return 1;
  }
  std::string path = args->out_file;
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    const std::string fallback = "attachment" + std::to_string(*args->index + 1);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += message::ModernMail::SafeFileName(
        mail.attachments()[static_cast<size_t>(*args->index)].name, fallback);
  }
  if (!mail.Extract(static_cast<size_t>(*args->index), path)) {
    std::fprintf(stderr, "mirlutil extract: cannot write '%s'\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return Finish(true, command);
}

int Show(const Args& args) { return ShowOrParts(args, false); }
int Parts(const Args& args) { return ShowOrParts(args, true); }

constexpr Command kCommands[] = {
    {"list", "list HOME FOLDER [--sort N] [--utf8]   mail list lines, sort order N (0-5)", List},
    {"show", "show HOME FOLDER N [--utf8] [--config-dir DIR]   body text of message N (from 0)",
     Show},
    {"parts", "parts HOME FOLDER N   attachment count and annotations of message N", Parts},
    {"extract",
     "extract HOME FOLDER N INDEX OUTFILE   decode attachment INDEX (from 0) of message N; "
     "into a directory under its own name",
     Extract},
};

}  // namespace

std::span<const Command> MessageCommands() { return kCommands; }

}  // namespace mirlutil
