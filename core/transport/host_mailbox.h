// The mailbox of an open host session.
#pragma once

#include <string>

#include "core/transport/mailbox_source.h"
#include "lib/ruzirir/ruzirir.h"

namespace mirl {

class HostMailbox : public MailboxSource {
 public:
  // The listener must outlive this object.
  HostMailbox(int session, ruzirir::HostListener& listener)
      : session_(session), listener_(listener) {}

  int Transfer(const std::string& path, bool delete_after, int read_mode,
               int* waiting_after) override;
  // Logs in and counts the mails waiting; negative on failure.
  int CountWaiting();

 private:
  int session_;
  ruzirir::HostListener& listener_;
};

}  // namespace mirl
