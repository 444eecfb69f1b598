#include "lib/ruzirir/read_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ruzirir {
namespace {

constexpr const char* kHeaderLine = "# received mail ids of one account, one a line";

// Keeps the file name to characters that are safe in any file system.
std::string SafeName(const std::string& text) {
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

bool SyncDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

ReadState::ReadState(const std::string& state_dir, const std::string& login,
                     const std::string& host) {
  std::string dir = state_dir;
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
  if (!in) return access(path_.c_str(), F_OK) != 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    uids_.insert(line);
  }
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
  bool ok = std::fprintf(file, "%s\n", kHeaderLine) > 0;
  for (const std::string& uid : uids_) {
    ok = ok && std::fwrite(uid.data(), 1, uid.size(), file) == uid.size() &&
         std::fputc('\n', file) != EOF;
  }
  ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0 && SyncDirectory(path_);
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace ruzirir
