// An outbox record made ready for sending: the send request and the scratch files it
// refers to, which live as long as this object.
#pragma once

#include <string>

#include "core/compose/temp_file.h"
#include "core/store/mail_folder.h"
#include "lib/ruzirir/ruzirir.h"

namespace mirl {
class Settings;
}

namespace compose {

class PreparedRequest {
 public:
  const ruzirir::SendRequest& request() const { return request_; }
  ruzirir::SendRequest& request() { return request_; }
  // Whether the record asks for a copy in the keep tray once sent.
  bool keep_copy() const { return keep_copy_; }

 private:
  friend bool RecordToRequest(store::MailFolder& folder, int index, const mirl::Settings& settings,
                              PreparedRequest& prepared, std::string* error);

  ruzirir::SendRequest request_;
  bool keep_copy_ = false;
  TempFile body_;
};

// Builds the request of outbox record `index`: the body (dot-stuffing removed) copied into
// a scratch file, the header fields and pseudo-header fields from the record, the sender
// from the settings in use. Attached files are named by path; the mail host library
// encodes them. False, with the message to show in *error, when the body could not be
// copied or there is no such record.
bool RecordToRequest(store::MailFolder& folder, int index, const mirl::Settings& settings,
                     PreparedRequest& prepared, std::string* error);

}  // namespace compose
