// The post window's arithmetic: minutes since the last check, the number of mails waiting
// at the last check (the baseline), and the total the open notification shows.
#pragma once

namespace mirl {

class NewMailCounter {
 public:
  struct CheckOutcome {
    bool changed = false;  // the count moved (the title shows the new one)
    bool grew = false;     // it grew: new mail
    int new_mails = 0;     // by how much it grew
  };

  // The timer has started: no minutes counted yet.
  void Start() { minutes_ = 0; }
  // One minute passed. True when a check is due: `check_minutes` reached and no transfer
  // running. While busy the minutes keep counting, so the check follows the transfer.
  bool Tick(int check_minutes, bool busy);

  // A check found `waiting` mails (negative: the check failed, nothing changes).
  CheckOutcome ApplyCheck(int waiting);
  // Mail was received: no new mail, `baseline` waiting.
  void Reset(int baseline) { count_ = baseline; }
  int count() const { return count_; }
  int minutes() const { return minutes_; }

  // New mail announced; the notification's total, which starts again with a dialog that
  // was not open.
  int Announce(int new_mails, bool dialog_open);

 private:
  int minutes_ = 0;
  int count_ = 0;
  int total_ = 0;
};

}  // namespace mirl
