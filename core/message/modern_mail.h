// A stored mail read as today's senders write it, through GMime: any nesting of
// multiparts and attached messages, text parts in any transfer encoding and charset shown
// as UTF-8 (HTML as its text when there is no plain form), and every other part counted as
// an attachment with the file offsets the attachment commands work with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/header_filter.h"
#include "core/store/mail_folder.h"

namespace message {

struct MailAttachment {
  int64_t start = 0;              // file offset of the part's first header line
  int64_t pos = 0;                // file offset of its first line of encoded data
  int64_t end = 0;                // file offset just after its data
  std::string name;               // UTF-8, from RFC 2231 or RFC 2047 parameters in any charset
  std::string content_type;       // lower case, "image/jpeg"
  std::string transfer_encoding;  // lower case, "base64"; empty when the part names none
};

class ModernMail {
 public:
  // Reads message m of the open folder. The text holds the header lines that `filter`
  // lets through (none when it hides all), an empty line and the body; `text_limit`
  // bounds how much body text is decoded. False when there is no message m or its file
  // cannot be read.
  // A `charset` given is used for every text part, whatever the mail says (the user's
  // choice when detection failed).
  bool Read(store::MailFolder& folder, int m, const mirl::HeaderFilter& filter,
            size_t text_limit = 1 << 20, const std::string& charset = {});

  // The pane text, UTF-8 with CR LF line ends.
  const std::string& text() const { return text_; }
  const std::vector<MailAttachment>& attachments() const { return attachments_; }
  // True when the mail holds nothing the classic display gets wrong: plain JIS or ASCII
  // text, single-part files, and Base64 or uuencoded octet-stream parts of one
  // multipart/mixed level.
  bool classic() const { return classic_; }

  // Decodes attachment `index` of the mail last read into the file at `native_path`,
  // streaming (constant memory). The data goes to a temporary file beside it first and
  // replaces the destination only when all was written; on failure the destination is
  // left as it was. False on failure.
  bool Extract(size_t index, const std::string& native_path) const;

  // The name an attachment may be saved under: no directory part, no "..", no leading
  // dot, no control characters, at most max_bytes bytes cut at a character boundary;
  // `fallback` when nothing is left.
  static std::string SafeFileName(const std::string& utf8_name, const std::string& fallback,
                                  size_t max_bytes = 255);

 private:
  std::string folder_path_;  // native path of the folder file
  std::string text_;
  std::vector<MailAttachment> attachments_;
  bool classic_ = true;
};

}  // namespace message
