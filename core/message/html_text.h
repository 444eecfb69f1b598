// The readable text of an HTML mail part, for a mail that has no plain-text form.
#pragma once

#include <string>
#include <string_view>

namespace message {

// UTF-8 HTML to plain text with CR LF line ends, through libxml2's HTML parser: blocks,
// line breaks and list items become lines, scripts, styles and the head are left out,
// blanks are collapsed outside <pre>, and a link keeps its address after its text
// ("text <https://...>") unless the text already is the address.
std::string HtmlToText(std::string_view utf8_html);

}  // namespace message
