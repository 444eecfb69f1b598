/*
 * Turns UTF-8 HTML into plain text. libxml2's recovering HTML parser builds a tree, and TextWriter
 * walks it depth first, appending text to an LF-separated buffer while elements decide where line
 * breaks, empty lines, list dashes, cell gaps and link addresses go. Whitespace is held back in
 * pending_space_ and written as one blank only before the next visible character. Finish trims the
 * tail and turns LF into CR LF.
 */
#include "core/message/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <array>
#include <climits>

namespace message {
namespace {

// Elements that start and end on their own line; p, blockquote and pre also get an empty line
// around them.
constexpr std::array kBlockElements = {
    "p",       "div",     "table",   "tr",     "h1",     "h2",     "h3",         "h4",   "h5",
    "h6",      "ul",      "ol",      "dl",     "dt",     "dd",     "blockquote", "hr",   "pre",
    "address", "section", "article", "header", "footer", "center", "form",       "title"};
// Elements whose whole subtree is dropped, text included.
constexpr std::array kSkippedElements = {"script", "style", "head", "noscript", "template"};

bool NameIs(const xmlNode* node, const char* name) {
  return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

template <size_t N>
bool NameIn(const xmlNode* node, const std::array<const char*, N>& names) {
  for (const char* name : names)
    if (NameIs(node, name)) return true;
  return false;
}

class TextWriter {
 public:
  void Walk(const xmlNode* node) {
    for (; node != nullptr; node = node->next) {
      if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        Text(reinterpret_cast<const char*>(node->content));
      } else if (node->type == XML_ELEMENT_NODE) {
        Element(node);
      }
    }
  }

  // Trailing blanks and line ends go first, then each LF becomes CR LF and one CR LF closes
  // non-empty text. Example: "a\n\nb\n " becomes "a\r\n\r\nb\r\n"; text that was only whitespace
  // gives an empty string.
  std::string Finish() {
    while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' ')) out_.pop_back();
    std::string crlf;
    crlf.reserve(out_.size() + out_.size() / 32 + 2);
    for (char c : out_) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    if (!crlf.empty()) crlf += "\r\n";
    return crlf;
  }

 private:
  void Element(const xmlNode* node) {
    if (NameIn(node, kSkippedElements)) return;
    if (NameIs(node, "br")) {
      Newline();
      return;
    }
    const bool block = NameIn(node, kBlockElements);
    const bool pre = NameIs(node, "pre");
    if (block) BlankLine(NameIs(node, "p") || NameIs(node, "blockquote") || pre);
    if (NameIs(node, "li")) {
      Newline();
      out_ += "- ";
      pending_space_ = false;
    }
    if (NameIs(node, "td") || NameIs(node, "th")) Space();
    // A counter rather than a flag, so nested pre elements keep whitespace until the outermost one
    // closes.
    if (pre) ++pre_depth_;
    if (NameIs(node, "a")) {
      Link(node);
    } else if (NameIs(node, "img")) {
      Alt(node);
    } else {
      Walk(node->children);
    }
    if (pre) --pre_depth_;
    if (block) BlankLine(NameIs(node, "p") || NameIs(node, "blockquote") || pre);
  }

  void Link(const xmlNode* node) {
    const size_t before = out_.size();
    Walk(node->children);
    xmlChar* href = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"));
    if (href == nullptr) return;
    const std::string address(reinterpret_cast<const char*>(href));
    xmlFree(href);
    // Empty and in-page (#...) links add nothing beyond their text.
    if (address.empty() || address[0] == '#') return;
    const std::string text = out_.substr(before);
    std::string bare = address;
    if (bare.starts_with("mailto:")) bare.erase(0, 7);
    if (text.find(bare) != std::string::npos) return;
    Text(("<" + address + ">").c_str(), text.empty() ? false : true);
  }

  void Alt(const xmlNode* node) {
    xmlChar* alt = xmlGetProp(node, reinterpret_cast<const xmlChar*>("alt"));
    if (alt == nullptr) return;
    Text(reinterpret_cast<const char*>(alt));
    xmlFree(alt);
  }

  // Appends text; outside <pre> runs of blanks and line ends become one blank.
  void Text(const char* text, bool space_before = false) {
    if (space_before) pending_space_ = true;
    for (const char* p = text; *p != '\0'; ++p) {
      const char c = *p;
      if (pre_depth_ > 0) {
        if (c != '\r') out_.push_back(c);
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        pending_space_ = true;
        continue;
      }
      // A held-back blank becomes one space only between visible characters, never at the start of
      // the text or after a line end or a space.
      if (pending_space_ && !out_.empty() && out_.back() != '\n' && out_.back() != ' ')
        out_.push_back(' ');
      pending_space_ = false;
      out_.push_back(c);
    }
  }

  void Space() { pending_space_ = true; }

  void Newline() {
    out_.push_back('\n');
    pending_space_ = false;
  }

  // Ends the current line; with `blank`, leaves one empty line (never more).
  void BlankLine(bool blank) {
    pending_space_ = false;
    if (out_.empty()) return;
    if (out_.back() != '\n') out_.push_back('\n');
    // A second LF is added only when the line before is not already empty, so consecutive blocks
    // leave a single empty line.
    if (blank && (out_.size() < 2 || out_[out_.size() - 2] != '\n')) out_.push_back('\n');
  }

  std::string out_;
  bool pending_space_ = false;
  int pre_depth_ = 0;
};

}  // namespace

std::string HtmlToText(std::string_view utf8_html) {
  // htmlReadMemory takes an int length, so input too long for it is refused, as is empty input.
  if (utf8_html.empty() || utf8_html.size() > static_cast<size_t>(INT_MAX)) return {};
  htmlDocPtr document = htmlReadMemory(
      utf8_html.data(), static_cast<int>(utf8_html.size()), nullptr, "UTF-8",
      HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (document == nullptr) return {};
  TextWriter writer;
  writer.Walk(xmlDocGetRootElement(document));
  xmlFreeDoc(document);
  return writer.Finish();
}

}  // namespace message
