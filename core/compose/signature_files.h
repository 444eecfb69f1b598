// Signature files: "*.sig" in the home directory, listed, read, written and deleted.
#pragma once

#include <string>
#include <vector>

namespace compose {

// The file names ("name.sig", CP932) in the home directory, sorted.
std::vector<std::string> ListSignatures(const std::string& home_dir);
// HOME/file_name (CP932).
std::string SignaturePath(const std::string& home_dir, const std::string& file_name);
// True for a file name that can be made into a signature file in the home directory: a
// plain name (no "/"), not "." or "..", not empty.
bool IsUsableSignatureName(const std::string& file_name);

// The lines of a signature file, each whole whatever its length, without their line ends;
// false when the file cannot be read.
bool ReadSignature(const std::string& path, std::vector<std::string>& lines);
// Writes `text` (CR LF or LF lines) as the signature file `file_name` in the home
// directory, each line ended by a newline, replacing it whole; false when it could not be
// written (the old file is then left as it was).
bool WriteSignature(const std::string& home_dir, const std::string& file_name,
                    const std::string& text);
bool DeleteSignature(const std::string& home_dir, const std::string& file_name);

}  // namespace compose
