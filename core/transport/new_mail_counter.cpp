/*
 * Holds the minutes since the last check, the baseline of waiting mail and the notification total,
 * each updated in place by a single call.
 */
#include "core/transport/new_mail_counter.h"

namespace mirl {

bool NewMailCounter::Tick(int check_minutes, bool busy) {
  ++minutes_;
  // While busy, the count keeps rising without resetting, so the first idle tick after a transfer
  // fires the overdue check.
  if (minutes_ < check_minutes || busy) return false;
  minutes_ = 0;
  return true;
}

NewMailCounter::CheckOutcome NewMailCounter::ApplyCheck(int waiting) {
  CheckOutcome outcome;
  if (waiting < 0 || waiting == count_) return outcome;
  outcome.changed = true;
  // A drop also counts as changed, with new_mails 0. For example, baseline 3 and waiting 5 gives
  // new_mails 2.
  if (waiting > count_) {
    outcome.grew = true;
    outcome.new_mails = waiting - count_;
  }
  count_ = waiting;
  return outcome;
}

int NewMailCounter::Announce(int new_mails, bool dialog_open) {
  total_ = dialog_open ? total_ + new_mails : new_mails;
  return total_;
}

}  // namespace mirl
