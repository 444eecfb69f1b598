#pragma once

namespace message {

// How an attached file is encoded; the values appear as "Type=" in attachment annotations.
enum class AttachmentType : int {
  kNone = 0,
  kBase64 = 1,
  kUuencode = 2,
};

}  // namespace message
