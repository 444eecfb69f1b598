// What the send editor opens with for a reply or a forward: header fields and the text,
// made from a stored mail with the templates and the quote prefix.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/store/mail_folder.h"

namespace mirl {
class Settings;
}

namespace compose {

class MessageTemplates;

struct PreparedMail {
  std::string to;
  std::string cc;
  std::string subject;
  std::string text;  // CP932, "\n" line ends, as the shared body file holds it
};

// Why nothing was prepared. The values above 0 are the numbers of the message to show.
enum PrepareRefusal : int {
  kPrepared = 0,
  kNoMail = -1,            // no such message: nothing to do, nothing to show
  kUnreadable = -2,        // the folder could not be read
  kReplyFromOutbox = 196,  // kNoReplyFromOutbox
  kForwardFromOutbox = 194,
  kBinaryMail = 195,  // a binary mail, or a multipart mail to forward
};

struct PrepareResult {
  int refusal = kPrepared;
  PreparedMail mail;
  bool ok() const { return refusal == kPrepared; }
};

// The text of a refusal's message; empty for kPrepared and kNoMail.
std::string_view RefusalText(int refusal);

// Reply (to the sender, or with `all` also to the source mail's To and Cc addresses) to
// message `index` of `folder`. Setting the replied mark is left to the caller (MarkReplied)
// so that it happens only once the editor is there.
PrepareResult PrepareReply(store::MailFolder& folder, int index, bool all,
                           const MessageTemplates& templates, const mirl::Settings& settings,
                           std::time_t now);
// Forward of message `index`: only a plain text mail can be forwarded.
PrepareResult PrepareForward(store::MailFolder& folder, int index,
                             const MessageTemplates& templates, const mirl::Settings& settings,
                             std::time_t now);
// Sets the replied mark of message `index`.
bool MarkReplied(store::MailFolder& folder, int index);

// The subject of a reply and of a forward: the prefix is put in front unless the subject
// already begins with it (exact letter case, without the blank).
std::string ReplySubject(std::string_view subject);
std::string ForwardSubject(std::string_view subject);

// Every line of `text` (CR LF or LF ended; a last line without one counts) preceded by
// `prefix` and ended by CR LF, for copying a selection with quote marks.
std::string QuoteLines(std::string_view text, std::string_view prefix);

}  // namespace compose
