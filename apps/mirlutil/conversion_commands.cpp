// mirlutil's conversion commands: kanji codes, header words, Base64 and uuencode files.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "apps/mirlutil/command.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruvivaz/stream_converter.h"

namespace mirlutil {
namespace {

// Size of the stdin read buffer in Conv: one fread takes up to 1,048,576 bytes.
constexpr size_t kChunk = 1 << 20;

// An unknown name gives nullopt, which Conv turns into a usage error through its !from || !to
// check.
std::optional<ruvivaz::KanjiCode> ParseCode(std::string_view name) {
  if (name == "jis") return ruvivaz::KanjiCode::kJis;
  if (name == "sjis") return ruvivaz::KanjiCode::kSjis;
  if (name == "euc") return ruvivaz::KanjiCode::kEuc;
  if (name == "utf8") return ruvivaz::KanjiCode::kUtf8;
  return std::nullopt;
}

// Empty data succeeds without calling fwrite.
bool WriteAll(std::string_view data) {
  return data.empty() || std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
}

int Conv(const Args& args) {
  std::optional<ruvivaz::KanjiCode> from;
  std::optional<ruvivaz::KanjiCode> to;
  for (size_t i = 0; i < args.size(); ++i) {
    // Every option takes a value, so an option in last place is a usage error.
    if (i + 1 >= args.size()) return kUsageError;
    if (args[i] == "--from") {
      from = ParseCode(args[++i]);
    } else if (args[i] == "--to") {
      to = ParseCode(args[++i]);
    } else {
      return kUsageError;
    }
  }
  if (!from || !to) return kUsageError;
  ruvivaz::StreamConverter converter(*from, *to);
  std::string in(kChunk, '\0');
  std::string out;
  for (;;) {
    const size_t got = std::fread(in.data(), 1, in.size(), stdin);
    // Zero bytes ends the loop both at end of input and on a read error; ferror below tells the
    // two apart.
    if (got == 0) break;
    out.clear();
    converter.Convert(std::string_view(in).substr(0, got), out);
    if (!WriteAll(out)) return 1;
  }
  if (std::ferror(stdin)) {
    std::fprintf(stderr, "mirlutil conv: read error\n");
    return 1;
  }
  out.clear();
  // Finish runs once, after all input has been read and after the read check, and its output is
  // written last before the flush.
  converter.Finish(out);
  if (!WriteAll(out) || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "mirlutil conv: write error\n");
    return 1;
  }
  return 0;
}

int HeaderDecode(const Args& args) {
  bool utf8 = false;
  for (const std::string& arg : args) {
    // The only accepted argument is --utf8; anything else is a usage error.
    if (arg != "--utf8") return kUsageError;
    utf8 = true;
  }
  std::string value;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    value.append(buffer, got);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  std::string decoded = ruvivaz::DecodeHeaderToSjis(value);
  if (utf8) decoded = ruvivaz::Cp932ToUtf8(decoded);
  decoded.push_back('\n');
  return WriteAll(decoded) && std::fflush(stdout) == 0 ? 0 : 1;
}

// The conversion function is a template parameter, so each table entry gets its own instance; it
// takes exactly IN and OUT.
template <bool (*Convert)(const std::string&, const std::string&)>
int FileCommand(const Args& args) {
  if (args.size() != 2) return kUsageError;
  if (!Convert(args[0], args[1])) {
    std::fprintf(stderr, "mirlutil: cannot convert %s into %s\n", args[0].c_str(), args[1].c_str());
    return 1;
  }
  return 0;
}

constexpr Command kCommands[] = {
    {"conv", "conv --from {jis,sjis,euc,utf8} --to {jis,sjis,euc,utf8}  (stdin -> stdout)", Conv},
    {"header-decode", "header-decode [--utf8]  (header value on stdin -> decoded text)",
     HeaderDecode},
    {"b64enc", "b64enc IN OUT  (file -> Base64 lines)", FileCommand<ruvivaz::Base64EncodeFile>},
    {"b64dec", "b64dec IN OUT  (Base64 lines -> file)", FileCommand<ruvivaz::Base64DecodeFile>},
    {"uudec", "uudec IN OUT  (uuencoded file -> file)", FileCommand<ruvivaz::UudecodeFile>},
};

}  // namespace

std::span<const Command> ConversionCommands() { return kCommands; }

}  // namespace mirlutil
