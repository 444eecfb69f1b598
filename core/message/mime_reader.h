// The MIME structure of stored mail: its kind, the multipart boundary, attachment names and
// the encoded data of attached parts, copied out line by line for decoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/message/attachment_type.h"
#include "core/message/mail_kind.h"
#include "core/message/message_reader.h"
#include "core/message/text_decoder.h"
#include "core/store/mail_folder.h"

namespace message {

class MimeReader {
 public:
  explicit MimeReader(store::MailFolder& folder) : folder_(folder), reader_(folder) {}

  MailKind GetMailKind(int m);
  // The quoted BOUNDARY= value of the first multipart/mixed Content-Type field; empty when
  // it is missing or not in double quotes.
  std::string GetBoundary(int m);
  // "--" + GetBoundary(m): a line that begins with it starts a part.
  std::string GetDelimiter(int m) { return "--" + GetBoundary(m); }
  // The last top-level Content-Type and Content-Transfer-Encoding values.
  PartInfo GetPartInfo(int m);
  // The decoded name= value of a single-part binary mail's Content-Type; empty if none.
  std::string GetAttachmentName(int m);

  // The type of the first attached file of a multipart mail and its decoded name; kNone
  // when the first binary part is not Base64 or uuencoded, or there is none. Leaves the
  // reader on that part's first data line.
  AttachmentType FindFirstAttachment(int m, std::string& name);
  // Encoded lines of the first attachment (dot-stuffing removed); false when there is none.
  bool WriteFirstAttachmentData(int m, const store::LineSink& out);
  // Encoded lines of the part whose data starts at byte `pos` of message m; false when
  // pos does not lie inside that message.
  bool WritePartData(int m, int64_t pos, const store::LineSink& out);
  // Message m as stored, end line included, without the parts whose Start offsets are
  // listed (ascending; a 0 ends the list).
  bool WriteWithoutParts(int m, const std::vector<int64_t>& starts, const store::LineSink& out);
  // Positions the reader on the first line of the first text/plain part; false if none.
  bool FindTextPart(int m);
  // The lines of that part, each after "> ".
  bool WriteTextPartQuoted(int m, const store::LineSink& out);

  MessageReader& reader() { return reader_; }

 private:
  // Copies lines up to the end of the message or the next delimiter line.
  bool CopyPartLines(std::string_view delimiter, std::string_view prefix,
                     const store::LineSink& out);

  store::MailFolder& folder_;
  MessageReader reader_;
};

// The double-quoted name= value of a header field (the field as read), decoded.
std::string PartFileName(std::string_view field);

}  // namespace message
