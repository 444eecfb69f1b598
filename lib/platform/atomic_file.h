// Replacing a file so that a crash at any moment leaves either the old or the new content.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `content` to a temporary file beside `native_path`, fsyncs it, renames it over
// `native_path` and fsyncs the directory. The file gets `mode`. False (and the old file
// untouched) on any failure.
bool WriteFileAtomically(const std::string& native_path, std::string_view content,
                         unsigned mode = 0600);

// Makes the directory entry of `native_path` (a file just created or renamed) durable by
// fsyncing the directory that holds it. False when the directory cannot be synced.
bool SyncParentDirectory(const std::string& native_path);

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& native_path, std::string& content);

}  // namespace platform
