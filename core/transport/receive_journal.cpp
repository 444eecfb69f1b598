/*
 * Keeps a one-line record of the receive stage: "transfer", or "append" followed by a message
 * count. The record is written and removed durably through FileIo. Reading falls back to kTransfer
 * whenever the record exists but cannot be understood.
 */
#include "core/transport/receive_journal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mirl {
namespace {

constexpr std::string_view kTransferWord = "transfer";
constexpr std::string_view kAppendWord = "append";

}  // namespace

ReceiveJournal::ReceiveJournal(store::FileIo& io, std::string path, std::string temp_path,
                               std::string directory)
    : io_(io),
      path_(std::move(path)),
      temp_path_(std::move(temp_path)),
      directory_(std::move(directory)) {}

ReceiveJournal::Stage ReceiveJournal::Read(int* messages) {
  if (messages != nullptr) *messages = 0;
  if (!io_.IsRegularFile(path_)) return Stage::kNone;
  const int fd = io_.Open(path_, O_RDONLY, 0);
  // The record exists but cannot be opened, or it is empty. This is treated as kTransfer.
  if (fd < 0) return Stage::kTransfer;
  char buffer[64] = {};
  // At most 63 bytes are read, so the zero-initialised buffer stays terminated for strtol.
  const int64_t got = io_.Read(fd, buffer, sizeof buffer - 1, 0);
  io_.Close(fd);
  if (got <= 0) return Stage::kTransfer;
  const std::string_view text(buffer, static_cast<size_t>(got));
  if (text.substr(0, kAppendWord.size()) == kAppendWord) {
    char* end = nullptr;
    const long count = std::strtol(buffer + kAppendWord.size(), &end, 10);
    // Digits must follow the word and the count must not be negative. "append 12" yields 12;
    // "append x" falls back to kTransfer.
    if (end != buffer + kAppendWord.size() && count >= 0) {
      if (messages != nullptr) *messages = static_cast<int>(count);
      return Stage::kAppend;
    }
  }
  return Stage::kTransfer;
}

bool ReceiveJournal::Write(Stage stage, int messages) {
  if (stage == Stage::kNone) return Clear();
  std::string text(stage == Stage::kAppend ? kAppendWord : kTransferWord);
  if (stage == Stage::kAppend) text += " " + std::to_string(messages);
  text += "\n";
  // The content is synced in the temporary file before the rename replaces path_. A failed write
  // therefore leaves the previous record at path_.
  const int fd = io_.Open(temp_path_, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool written = io_.Write(fd, text.data(), text.size(), 0) && io_.Sync(fd);
  io_.Close(fd);
  if (!written || !io_.Rename(temp_path_, path_)) {
    io_.Remove(temp_path_);
    return false;
  }
  // The directory sync makes the rename itself durable.
  return io_.SyncDirectory(directory_);
}

bool ReceiveJournal::Clear() {
  // A missing record is already cleared, so no removal or sync is needed.
  if (!io_.IsRegularFile(path_)) return true;
  return io_.Remove(path_) && io_.SyncDirectory(directory_);
}

}  // namespace mirl
