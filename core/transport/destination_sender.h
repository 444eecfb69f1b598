// Sending one mail to every entry of the destination list: as one mail when all addresses
// fit the To and Cc fields, else one mail per entry, each entry leaving the list only once
// the host has accepted its mail, so the entries left are exactly the ones not yet sent.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "lib/ruzirir/ruzirir.h"

namespace mirl {

class SendSession;

// The most bytes a joined To or Cc list may take.
inline constexpr size_t kMaxJoinedAddressBytes = 768;

struct JoinedAddresses {
  std::string to;
  std::string cc;
  bool all_fit = true;  // every address found a place
};

// The addresses in list order: To takes them joined by "," while its length plus the next
// address plus 1 stays within kMaxJoinedAddressBytes, then Cc the following ones under the
// same rule.
JoinedAddresses JoinAddresses(const std::vector<std::string>& addresses);

// The destination list as the sending loop sees it (entry names and addresses in CP932).
class DestinationEntries {
 public:
  virtual ~DestinationEntries() = default;
  virtual int Count() const = 0;
  virtual std::string Name(int index) const = 0;
  virtual std::string Address(int index) const = 0;
  virtual void Remove(int index) = 0;
};

// Every entry's address, in list order.
std::vector<std::string> EntryAddresses(const DestinationEntries& entries);

// Sends `mail` to the first entry alone (its To becomes the entry's address; Cc, Bcc and
// Reply-To are left empty) and removes the entry once the host has accepted the mail.
// False when there is no entry or the host refused; the entry then stays.
bool SendToFirstEntry(SendSession& session, const ruzirir::SendRequest& mail,
                      DestinationEntries& entries);

struct EachSendResult {
  int sent = 0;
  bool failed = false;   // a mail was refused; its entry and the later ones stay
  bool stopped = false;  // `stop` ended the run
};

// One mail per entry, first to last, until the list is empty, a mail fails, or `stop`
// (asked before each mail with the name of the entry it goes to) says to end. Begin and
// End of the session are the caller's.
EachSendResult SendToEachEntry(SendSession& session, const ruzirir::SendRequest& mail,
                               DestinationEntries& entries,
                               const std::function<bool(const std::string& name)>& stop);

}  // namespace mirl
