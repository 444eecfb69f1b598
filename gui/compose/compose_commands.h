// The main window's commands that start a mail: new mail, reply, reply to all, forward,
// re-edit of an outbox mail, the quoted copy of the body selection, and the settings of
// templates, signatures and the external editor. A mailto: link in the body starts a new
// mail here too.
#pragma once

#include <string>

namespace mirl {

class Application;
class MainFrame;

void RegisterComposeCommands(Application& app, MainFrame& frame);

// What a mailto: link asks for, from the text after "mailto:": the address before "?",
// and the query's to, cc, subject and body. %-escapes are UTF-8; the result is CP932 with
// "\n" line ends in the body.
struct MailToLink {
  std::string to, cc, subject, body;
};
MailToLink ParseMailTo(const std::string& cp932_after_scheme);

}  // namespace mirl
