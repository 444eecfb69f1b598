// The kinds of message box: which buttons, which icon, and what the user answered.
#pragma once

namespace mirl {

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kAbortRetryIgnore, kRetryCancel };

// kAuto lets ShowMessage choose; kNone is what it chooses for the boxes that get none.
enum class MessageIcon { kAuto, kNone, kExclamation, kQuestion, kStop, kInformation };

enum class MessageAnswer { kOk, kCancel, kYes, kNo, kAbort, kRetry, kIgnore };

struct MessageType {
  MessageButtons buttons = MessageButtons::kOk;
  MessageIcon icon = MessageIcon::kAuto;
};

}  // namespace mirl
