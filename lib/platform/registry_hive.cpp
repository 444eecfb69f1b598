/*
 * Keeps an in-memory copy of the hive file and rereads it only when the file's stat signature
 * changes. Every change goes through Modify, which takes the exclusive flock, rereads under it,
 * applies the change and writes atomically only when something changed. BeginUpdate and EndUpdate
 * nest by a depth counter: while it is above zero, the lock stays held and changes touch only
 * memory, and the outermost EndUpdate writes once. A file that exists but cannot be read refuses
 * every change, so it is never overwritten.
 */
#include "lib/platform/registry_hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "lib/platform/atomic_file.h"
#include "lib/platform/config_dir.h"

namespace platform {
namespace {

// A writer holds the lock for one read-modify-write; waiting longer than this means a
// stuck holder, and the write fails rather than hanging the program.
constexpr auto kLockTimeout = std::chrono::seconds(10);
// With the 10-second timeout, a stuck holder costs about 2000 tries before Lock gives up.
constexpr auto kLockRetryInterval = std::chrono::milliseconds(5);

// The result of a change callback: kUnchanged succeeds without a write, and kFailed makes the call
// fail.
enum class ChangeResult { kFailed, kUnchanged, kChanged };

// "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives ".".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Identifies one version of the file: a write replaces it by rename, so the inode changes.
std::optional<std::string> FileSignature(const std::string& path, int* error = nullptr) {
  struct stat info {};
  // The errno is handed back so that Refresh can tell a missing file (ENOENT) from one it cannot
  // reach.
  if (::stat(path.c_str(), &info) != 0) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  // Device and inode catch a replaced file; size and both nanosecond timestamps catch an in-place
  // rewrite.
  return std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
         std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
         std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(info.st_ctim.tv_sec) + '.' +
         std::to_string(info.st_ctim.tv_nsec);
}

}  // namespace

RegistryHive::RegistryHive(std::string native_path) : path_(std::move(native_path)) {}

// Unwinds any open batch, so pending changes are written and the lock file is released.
RegistryHive::~RegistryHive() {
  while (update_depth_ > 0) EndUpdate();
}

void RegistryHive::Refresh(bool force) {
  int error = 0;
  const std::optional<std::string> signature = FileSignature(path_, &error);
  // The reread is skipped only when the file is the one last read and that read succeeded; an
  // unreadable hive is always tried again.
  if (!force && signature.has_value() && signature == loaded_signature_ && readable_) return;
  content_ = HiveContent();
  content_damaged_ = false;
  readable_ = true;
  loaded_signature_ = signature;
  if (!signature.has_value()) {
    // No file yet (or it cannot be seen): an empty hive, unless something is in the way.
    readable_ = error == ENOENT;
    return;
  }
  std::string text;
  if (!ReadWholeFile(path_, text)) {
    readable_ = false;  // never overwrite what we could not read
    loaded_signature_.reset();
    return;
  }
  // A parse failure only marks the content damaged; the next write first keeps the old file as
  // .damaged.
  content_damaged_ = !content_.Parse(text);
}

bool RegistryHive::Lock() {
  // The directory (mode 0700) is made first so the lock file can exist before the hive does.
  if (!MakeDirectories(DirectoryOf(path_), 0700)) return false;
  const std::string lock_path = path_ + ".lock";
  lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
  // Polling with LOCK_NB instead of a blocking flock lets the wait end at the deadline; EINTR
  // counts as a retry.
  while (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(lock_fd_);
      lock_fd_ = -1;
      return false;
    }
    std::this_thread::sleep_for(kLockRetryInterval);
  }
  return true;
}

void RegistryHive::Unlock() {
  if (lock_fd_ < 0) return;
  ::flock(lock_fd_, LOCK_UN);
  ::close(lock_fd_);
  lock_fd_ = -1;
}

bool RegistryHive::WriteContent() {
  // An older .damaged copy is unlinked first because link will not replace an existing name.
  if (content_damaged_) {
    // Keep the damaged original beside the repaired hive, for whoever wants to look.
    const std::string kept = path_ + ".damaged";
    ::unlink(kept.c_str());
    ::link(path_.c_str(), kept.c_str());
  }
  if (!WriteFileAtomically(path_, content_.Format(), 0600)) {
    loaded_signature_.reset();  // memory may now differ from the file: read it again
    return false;
  }
  content_damaged_ = false;
  loaded_signature_ = FileSignature(path_);
  return true;
}

template <typename Change>
bool RegistryHive::Modify(Change change) {
  // Inside a batch, the lock is held and content_ was reread at BeginUpdate, so only memory
  // changes.
  if (update_depth_ > 0) {
    if (!readable_) return false;
    const ChangeResult result = change(content_);
    if (result == ChangeResult::kChanged) update_dirty_ = true;
    return result != ChangeResult::kFailed;
  }
  if (!Lock()) return false;
  // Forced, so the change applies to the file as it is under the lock, even when another process
  // rewrote it with the same signature.
  Refresh(true);
  bool ok = readable_;
  if (ok) {
    const ChangeResult result = change(content_);
    ok = result != ChangeResult::kFailed;
    if (result == ChangeResult::kChanged) ok = WriteContent();
  }
  Unlock();
  return ok;
}

bool RegistryHive::KeyExists(std::string_view key_path) {
  if (update_depth_ == 0) Refresh();
  return content_.HasKey(key_path);
}

bool RegistryHive::CreateKey(std::string_view key_path) {
  if (HiveContent::NormalizePath(key_path).empty()) return false;
  // This unlocked check spares the lock when the key exists; the lambda checks again under the
  // lock, as another process may have made it meanwhile.
  if (KeyExists(key_path)) return true;
  return Modify([&](HiveContent& content) {
    if (content.HasKey(key_path)) return ChangeResult::kUnchanged;
    return content.CreateKey(key_path) ? ChangeResult::kChanged : ChangeResult::kFailed;
  });
}

std::optional<RegistryValue> RegistryHive::QueryValue(std::string_view key_path,
                                                      std::string_view name) {
  if (update_depth_ == 0) Refresh();
  const RegistryValue* value = content_.Find(key_path, name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

bool RegistryHive::SetValue(std::string_view key_path, std::string_view name,
                            const RegistryValue& value) {
  if (HiveContent::NormalizePath(key_path).empty() || !HiveContent::ValidValueName(name))
    return false;
  return Modify([&](HiveContent& content) {
    const RegistryValue* existing = content.Find(key_path, name);
    // An equal value succeeds without rewriting the file.
    if (existing != nullptr && *existing == value) return ChangeResult::kUnchanged;
    return content.Set(key_path, name, value) ? ChangeResult::kChanged : ChangeResult::kFailed;
  });
}

bool RegistryHive::DeleteKey(std::string_view key_path) {
  if (HiveContent::NormalizePath(key_path).empty()) return false;
  return Modify([&](HiveContent& content) {
    if (!content.HasKey(key_path)) return ChangeResult::kUnchanged;
    content.DeleteKey(key_path);
    return ChangeResult::kChanged;
  });
}

bool RegistryHive::BeginUpdate() {
  // Only the outermost call locks and rereads; inner calls just deepen the count and cannot fail.
  if (update_depth_ == 0) {
    if (!Lock()) return false;
    Refresh(true);
    update_dirty_ = false;
  }
  ++update_depth_;
  return true;
}

bool RegistryHive::EndUpdate() {
  if (update_depth_ == 0) return false;
  if (--update_depth_ > 0) return true;
  bool ok = true;
  // The lock is released even when the write fails; WriteContent has then dropped the signature,
  // so the next call rereads the file.
  if (update_dirty_) ok = readable_ && WriteContent();
  update_dirty_ = false;
  Unlock();
  return ok;
}

}  // namespace platform
