// Where received mail comes from: the host session's download call, behind an interface so
// that the receive logic can be exercised without a host.
#pragma once

#include <string>

namespace mirl {

class MailboxSource {
 public:
  virtual ~MailboxSource() = default;
  // Writes the waiting mail into the message file at `path` (CP932), replacing it, and
  // returns the number of mails written, negative on failure. `read_mode`: 0 unread mail
  // only, 1 also read mail, 2 delete read mail on the host first. Mail counts as received
  // on the host only once the file is complete on disk. A failed transfer may leave mail in
  // the file that the host may already have deleted: it must be kept, not overwritten.
  // *waiting_after gets the count a later check returns when nothing new arrives.
  virtual int Transfer(const std::string& path, bool delete_after, int read_mode,
                       int* waiting_after) = 0;
};

}  // namespace mirl
