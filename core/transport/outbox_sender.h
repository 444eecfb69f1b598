// Sending everything that waits in the outbox "送信ﾄﾚｲ": record by record, each made into a
// request and handed to the host. A record leaves the outbox only once the host has
// accepted its mail, so a process killed in between sends that mail again at worst and
// never loses it.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/store/file_io.h"
#include "lib/ruzirir/ruzirir.h"

namespace mirl {

class Settings;
class SendSession;

struct OutboxSendResult {
  bool begun = false;  // the session was begun (false also when nothing waited)
  int sent = 0;        // mails the host accepted
  int failed = 0;      // records that stay in the outbox
  // What the program itself has to say (CP932): a record that could not be read, a kept
  // copy or a removal that failed. The host's refusals went to the session's listener.
  std::vector<std::string> problems;
};

class OutboxSender {
 public:
  // `home_dir` and the settings in use (sender address, full name); both must outlive
  // this object, like `io`, the file layer of the outbox.
  OutboxSender(const std::string& home_dir, const Settings& settings,
               store::FileIo& io = store::SystemFileIo());

  // Records waiting in the outbox; -1 when it cannot be opened.
  int Waiting() const;

  // Sends every record, from the first: the request, the mail, a kept copy in "保管ﾄﾚｲ"
  // when the record asks for one (whether the mail went or not), then the record's removal
  // once it went. Records that failed stay in their order. When nothing waits the session
  // is not begun. A removal that fails ends the run: the mail went and would otherwise go
  // again with every later record.
  OutboxSendResult SendAll(SendSession& session);

  // The clock of the kept copies' Date lines.
  void set_clock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

 private:
  const std::string& home_dir_;
  const Settings& settings_;
  store::FileIo& io_;
  std::function<std::time_t()> clock_;
};

// An outbox record keeps its header texts in CP932 whatever its code; a UTF-8 mail's
// request wants them in UTF-8, like its body.
void HeaderTextsToUtf8(ruzirir::SendRequest& request);

}  // namespace mirl
