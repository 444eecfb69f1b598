/*
 * Forwards mailbox transfers to the host library with the stored session and listener.
 */
#include "core/transport/host_mailbox.h"

namespace mirl {

int HostMailbox::Transfer(const std::string& path, bool delete_after, int read_mode,
                          int* waiting_after) {
  return ruzirir::MailboxTransfer(session_, listener_, path, delete_after, read_mode,
                                  waiting_after);
}

int HostMailbox::CountWaiting() {
  // Empty path, no deletion, unread only: the call is made just for its count.
  return ruzirir::MailboxTransfer(session_, listener_, std::string(), false, ruzirir::kUnreadOnly,
                                  nullptr);
}

}  // namespace mirl
