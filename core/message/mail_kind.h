#pragma once

namespace message {

// What a message is, judged from its top-level header fields.
enum class MailKind : int {
  kText = 0,
  kBase64File = 1,     // one binary file, Base64: the whole body is the file
  kMultipart = 2,      // multipart/mixed with attached parts
  kUuencodedFile = 3,  // one binary file, uuencoded
};

}  // namespace message
