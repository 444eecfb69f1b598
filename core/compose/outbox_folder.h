// The outbox folder and the readers that take an outbox record apart again.
#pragma once

#include <string>
#include <vector>

#include "core/compose/outbox_mail.h"
#include "core/store/mail_folder.h"

namespace compose {

// The pseudo-header fields of one record as the sending code reads them.
struct OutboxHeader {
  std::string bcc;
  std::string reply_to;  // from "Replay-To: " only
  std::vector<std::string> attachments;
  int kanji_code = kCodeSjis;  // "EUC" 0, "JIS" 1, "UTF8" 3, anything else 2
  int type = kTypeBinary;      // "TEXT" 0, "MULTI" 2, anything else 1
  bool keep_copy = false;      // "OutBoxSave: ON" exactly
};

// Reads the header of record `index` of any open folder; false when there is no such
// message (the result is then the values of an empty header).
bool ReadOutboxHeader(store::MailFolder& folder, int index, OutboxHeader& header);

// A whole record as sending and re-editing take it back.
struct OutboxRecord {
  OutboxMail mail;  // no signature: the signature is already part of the body
  bool keep_copy = false;
  std::string body;  // dot-stuffing removed, "\n" line ends
};

// Reads record `index`: the address lists and the subject as they were written (not
// through the list extractors, which keep one address only), the pseudo-header fields and
// the body. False when there is no such record or it cannot be read.
bool ReadOutboxRecord(store::MailFolder& folder, int index, OutboxRecord& record);

class OutboxFolder : public store::MailFolder {
 public:
  using store::MailFolder::MailFolder;

  std::string Bcc(int index);
  std::string ReplyTo(int index);
  // Every "AddFile: " line in order; a record with one such line gives one file.
  std::vector<std::string> AttachedFiles(int index);
  int KanjiCode(int index);
  int Type(int index);
  bool KeepCopy(int index);

 private:
  OutboxHeader Header(int index);
};

}  // namespace compose
