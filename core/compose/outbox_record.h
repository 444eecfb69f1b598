// The outbox record: a message in the folder-file format whose header carries, besides the
// ordinary fields, the pseudo-header fields that tell the sending code how to send it; and
// the copy of a sent mail kept in the keep tray.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/compose/outbox_mail.h"

namespace mirl {
class Settings;
}

namespace compose {

// "Sat, 12 Dec 2026 21:05:09 +0900": the local time, English names whatever the locale.
std::string RecordDate(std::time_t now);

// The record's bytes, "\n" line ends, ended by its "." line. `body` is the text as the
// editor holds it; `signature` the signature file's text, nullopt when there is none (or it
// could not be read), which also leaves out the "---" separator.
std::string BuildOutboxRecord(const OutboxMail& mail, const mirl::Settings& settings,
                              std::string_view body, const std::optional<std::string>& signature,
                              std::time_t now);
// The kept copy: ordinary header fields only, name and subject as encoded header words.
std::string BuildKeptCopy(const OutboxMail& mail, const mirl::Settings& settings,
                          std::string_view body, const std::optional<std::string>& signature,
                          std::time_t now);

// Appends the record of `mail`, whose body is the file at `body_path` (CP932 path), to the
// outbox "送信ﾄﾚｲ" of `home_dir`. False, with the message to show in *error, when nothing
// was stored.
bool WriteOutboxRecord(const std::string& home_dir, const OutboxMail& mail,
                       const mirl::Settings& settings, const std::string& body_path,
                       std::time_t now, std::string* error);
// Appends the kept copy of a sent mail to the keep tray "保管ﾄﾚｲ".
bool WriteKeptCopy(const std::string& home_dir, const OutboxMail& mail,
                   const mirl::Settings& settings, const std::string& body_path, std::time_t now,
                   std::string* error);

}  // namespace compose
