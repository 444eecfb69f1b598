/*
 * Keeps the received mail ids of one account in a file named after login and host. Load replaces
 * the set: files that start with the header line hold %XX-encoded ids, while older files hold ids
 * as they stand and skip "#" lines. Save always writes the header and encoded ids to a synced
 * temporary file, then renames it over the old one. KeepOnly drops ids the host no longer lists.
 */
#include "lib/ruzirir/read_state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "lib/platform/atomic_file.h"

namespace ruzirir {
namespace {

// The first line of the file. Files that begin with it hold each id percent-encoded, so that
// any id the host may send ("#1", "%41", ...) reads back as it was; older files hold the ids
// as they stand, with "#" lines as comments.
constexpr std::string_view kHeaderLine =
    "# received mail ids of one account, one a line, %-encoded";

// Keeps the file name to characters that are safe in any file system.
std::string SafeName(const std::string& text) {
  // Each other byte becomes %XX, so "a b@host" gives "a%20b@host".
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z') || c == '.' || c == '-' || c == '_' || c == '@') {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    }
  }
  return out;
}

// An id as one line of the file: "%", "#" and anything outside printable ASCII as %XX.
std::string EncodeId(const std::string& uid) {
  std::string out;
  out.reserve(uid.size());
  for (const char c : uid) {
    const auto byte = static_cast<unsigned char>(c);
    // Spaces, controls, CR and LF are encoded so that each id stays one line and survives CR
    // trimming; '%' keeps decoding unambiguous, so "#1" is written "%231".
    if (byte > 0x20 && byte < 0x7F && c != '%' && c != '#') {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeId(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    // A '%' followed by fewer than two hex digits is kept literally: "%41x" decodes to "Ax", "%4"
    // stays "%4".
    if (line[i] == '%' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 &&
        HexDigit(line[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
      i += 2;
    } else {
      out += line[i];
    }
  }
  return out;
}

}  // namespace

ReadState::ReadState(const std::string& state_dir, const std::string& login,
                     const std::string& host) {
  std::string dir = state_dir;
  // An empty state_dir falls back to $HOME, then to the current directory.
  if (dir.empty()) {
    const char* home = std::getenv("HOME");
    dir = home != nullptr && *home != '\0' ? home : ".";
  }
  if (dir.back() != '/') dir += '/';
  path_ = dir + ".mirl3-received-" + SafeName(login + "@" + host);
}

bool ReadState::Load() {
  uids_.clear();
  std::ifstream in(path_, std::ios::binary);
  // If the file cannot be opened, this returns true only when it does not exist (an empty state).
  if (!in) return access(path_.c_str(), F_OK) != 0;
  std::string line;
  bool encoded = false;
  for (bool first = true; std::getline(in, line); first = false) {
    // Trimming CR lets files with CR LF line ends read back the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The header counts only as the very first line.
    if (first && line == kHeaderLine) {
      encoded = true;
      continue;
    }
    if (line.empty()) continue;
    if (encoded) {
      uids_.insert(DecodeId(line));
    } else if (line.front() != '#') {
      uids_.insert(line);
    }
  }
  // Reaching the end of the file is normal; only a read error fails.
  return !in.bad();
}

void ReadState::KeepOnly(const std::set<std::string>& on_host) {
  for (auto it = uids_.begin(); it != uids_.end();) {
    it = on_host.count(*it) != 0 ? std::next(it) : uids_.erase(it);
  }
}

bool ReadState::Save() const {
  const std::string temp = path_ + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(kHeaderLine.data(), 1, kHeaderLine.size(), file) == kHeaderLine.size() &&
            std::fputc('\n', file) != EOF;
  for (const std::string& uid : uids_) {
    const std::string line = EncodeId(uid);
    ok = ok && std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
         std::fputc('\n', file) != EOF;
  }
  // The data is synced before the rename, so the old file is replaced only by complete contents.
  ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  // fclose runs even after an earlier failure, so the stream is always closed.
  ok = std::fclose(file) == 0 && ok;
  if (ok)
    ok = std::rename(temp.c_str(), path_.c_str()) == 0 && platform::SyncParentDirectory(path_);
  // On any failure the temporary file is removed and the old file stays as it was.
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace ruzirir
