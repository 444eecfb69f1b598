// A mail as the send editor hands it over for the outbox: header fields, the signature to
// append, the attached files and how it is to be sent. All text is CP932.
#pragma once

#include <string>
#include <vector>

namespace compose {

// Mail types of an outbox record.
enum MailType : int {
  kTypeText = 0,
  kTypeBinary = 1,           // the body is the Base64 text of one whole file
  kTypeWithAttachments = 2,  // text with attached files, stored by path only
};

// Kanji codes of outgoing mail. kCodeUtf8 is for text that Shift-JIS cannot carry; the
// body bytes are then UTF-8.
enum MailCode : int { kCodeEuc = 0, kCodeJis = 1, kCodeSjis = 2, kCodeUtf8 = 3 };

struct OutboxMail {
  std::string subject;
  std::string to;  // comma-separated addresses
  std::string cc;
  std::string bcc;
  std::string reply_to;
  std::string signature_path;            // CP932 path of the signature file; empty: none
  std::vector<std::string> attachments;  // CP932 paths; the files stay where they are
  int type = kTypeText;
  int mail_code = kCodeSjis;
};

}  // namespace compose
