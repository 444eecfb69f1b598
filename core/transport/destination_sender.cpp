/*
 * Helpers for sending one mail to the destination list. JoinAddresses packs addresses into To and
 * then Cc. SendToEachEntry calls SendToFirstEntry again and again: each accepted mail removes
 * entry 0, so the next entry moves to the front.
 */
#include "core/transport/destination_sender.h"

#include "core/transport/send_session.h"

namespace mirl {

JoinedAddresses JoinAddresses(const std::vector<std::string>& addresses) {
  JoinedAddresses joined;
  size_t next = 0;
  // Fills To first, then Cc, taking addresses in order. An address that does not fit moves filling
  // on to the next list, and later addresses are not tried for the earlier one. For example, with
  // To at 700 bytes, a 70-byte address needs 700+70+1=771 > 768, so it starts Cc. An address over
  // 767 bytes fits neither list, and all_fit ends false.
  for (std::string* list : {&joined.to, &joined.cc}) {
    while (next < addresses.size() &&
           list->size() + addresses[next].size() + 1 <= kMaxJoinedAddressBytes) {
      if (!list->empty()) *list += ',';
      *list += addresses[next++];
    }
  }
  joined.all_fit = next == addresses.size();
  return joined;
}

std::vector<std::string> EntryAddresses(const DestinationEntries& entries) {
  std::vector<std::string> addresses;
  const int count = entries.Count();
  addresses.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) addresses.push_back(entries.Address(i));
  return addresses;
}

bool SendToFirstEntry(SendSession& session, const ruzirir::SendRequest& mail,
                      DestinationEntries& entries) {
  if (entries.Count() == 0) return false;
  // Works on a copy, so every entry's mail starts from the caller's request. The other recipient
  // fields are cleared so that only this entry receives it.
  ruzirir::SendRequest request = mail;
  request.to = entries.Address(0);
  request.cc.clear();
  request.bcc.clear();
  request.reply_to.clear();
  if (!session.Send(request)) return false;
  // Removed only after the host accepted, so after a refusal the entry stays at the front for
  // another try.
  entries.Remove(0);
  return true;
}

EachSendResult SendToEachEntry(SendSession& session, const ruzirir::SendRequest& mail,
                               DestinationEntries& entries,
                               const std::function<bool(const std::string& name)>& stop) {
  EachSendResult result;
  while (entries.Count() > 0) {
    // stop is asked with the name of the entry about to be sent; an empty stop function never ends
    // the run.
    if (stop && stop(entries.Name(0))) {
      result.stopped = true;
      break;
    }
    if (!SendToFirstEntry(session, mail, entries)) {
      result.failed = true;
      break;
    }
    ++result.sent;
  }
  return result;
}

}  // namespace mirl
