// Commands on the body pane's text: copy, open a link in the registered browser, start a
// mail to a selected address, and the browser registration.
#pragma once

#include <QString>

namespace mirl {

class Application;
class MainFrame;

void RegisterBodyCommands(Application& app, MainFrame& frame);

// What a selected link asks for.
struct LinkTarget {
  enum class Kind { kNone, kBrowser, kMail };
  Kind kind = Kind::kNone;
  QString text;  // the whole link for the browser, the address for a mail
};
// The scheme before the first ':' decides, in any letter case: http, ftp and gopher go to
// the browser, mailto to a new mail; anything else (or no ':') is nothing.
LinkTarget ClassifyLink(const QString& selection);
// The address of a mail-to selection: the text after "mailto:" (any case), or the whole
// selection without ':'; empty when another scheme is named.
QString MailToAddress(const QString& selection);

}  // namespace mirl
