// The text of the body pane for one message: header lines through the header filter,
// encoded words decoded, attachment data replaced by a marker, and the attachments found
// recorded with the folder (count and annotations) for the attachment commands.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/message/message_texts.h"
#include "core/message/mime_reader.h"
#include "core/message/text_decoder.h"
#include "core/settings/header_filter.h"
#include "core/store/mail_folder.h"

namespace message {

class BodyDisplay {
 public:
  // Whether the pane takes a text; a pane that refuses gets a text assembled in a smaller
  // buffer. No acceptor means every text is taken.
  using TextAcceptor = std::function<bool(const std::string& text)>;

  BodyDisplay(store::MailFolder& folder, const mirl::HeaderFilter& filter);

  // Shows message m: nothing (nullopt) when m is already the shown message; otherwise the
  // whole text for the pane, empty for m = -1 or -2 (and for a message that does not
  // exist). The folder's shown message, attachment count and annotations are updated.
  std::optional<std::string> DisplayMail(int m, const TextAcceptor& accept = {});

  // The text assembled within a buffer of buffer_size bytes (512 of them kept free for the
  // closing message); updates the attachment count and annotations only.
  std::string AssembleText(int m, size_t buffer_size = kDisplayBufferBytes);

  // The annotations of the last text assembled, one per attachment found in a multipart
  // mail (the folder keeps them joined).
  const std::vector<std::string>& annotations() const { return annotations_; }

  // With Unicode text on, the texts come as UTF-8 holding every character the mail
  // carries, and a mail the classic reading gets wrong (encoded or non-JIS text parts,
  // HTML, nested parts, attachments of any type) is shown from its decoded parts, its
  // attachments annotated from there (Type 3: another transfer encoding). Off by default:
  // the classic text in CP932.
  void set_unicode_text(bool on) { unicode_text_ = on; }
  bool unicode_text() const { return unicode_text_; }

  // The charset the user chose for message m's text parts (Unicode text only), in force
  // until another message is given one; empty goes back to what the mail says.
  void set_chosen_charset(int m, std::string charset) {
    chosen_message_ = m;
    chosen_charset_ = std::move(charset);
  }
  // The choice for message m; empty when there is none.
  std::string chosen_charset(int m) const {
    return m == chosen_message_ ? chosen_charset_ : std::string();
  }

  // Replaces the decoder of body text lines.
  void set_text_decoder(std::unique_ptr<TextDecoder> decoder) { decoder_ = std::move(decoder); }

  // The number of the first line (0-based) that begins with "From:", where the pane
  // scrolls to after showing a mail; -1 when there is none.
  static int FirstFromLine(std::string_view text);

 private:
  // The UTF-8 text of message m: the classic text converted, or the mail's decoded parts
  // when the classic reading gets it wrong (then the annotations and count are theirs).
  std::string UnicodeText(int m, size_t limit, std::string classic_text, int& attachments);

  store::MailFolder& folder_;
  const mirl::HeaderFilter& filter_;
  MimeReader mime_;
  std::unique_ptr<TextDecoder> decoder_;
  std::vector<std::string> annotations_;
  bool unicode_text_ = false;
  int chosen_message_ = kNoMessage;
  std::string chosen_charset_;
};

}  // namespace message
