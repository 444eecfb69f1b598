/*
 * Writes and reads the text form of attachment annotations. Format prints start and pos as
 * lowercase hex padded to eight digits and appends the name and type as they are. ParseAll reads
 * the joined text one annotation at a time and stops without error at the first one that does not
 * parse, keeping those read before it.
 */
#include "core/message/attachment_annotation.h"

#include <cinttypes>
#include <cstdio>

namespace message {
namespace {

constexpr std::string_view kStart = "[Start=";
constexpr std::string_view kPos = ", Pos=";
constexpr std::string_view kName = ", Name=\"";
constexpr std::string_view kType = "\", Type=";

// Reads digits of the base at text[at...]; false when there are none.
bool ReadNumber(std::string_view text, size_t& at, int base, int64_t& value) {
  const size_t first = at;
  value = 0;
  // At most 16 digits are read, so a longer run ends the number early and the Expect that follows
  // fails, which ends the parse.
  while (at < text.size() && at - first < 16) {
    const char c = text[at];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    value = value * base + digit;
    ++at;
  }
  return at > first;
}

bool Expect(std::string_view text, size_t& at, std::string_view word) {
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

}  // namespace

std::string AttachmentAnnotation::Format() const {
  char head[64];
  // The %08 only pads; an offset needing more than eight hex digits prints in full and ReadNumber
  // still reads it.
  std::snprintf(head, sizeof head, "[Start=%08" PRIx64 ", Pos=%08" PRIx64 ", Name=\"", start, pos);
  std::string text = head;
  text.append(name).append(kType).append(std::to_string(type)).append("]");
  return text;
}

std::vector<AttachmentAnnotation> AttachmentAnnotation::ParseAll(std::string_view text) {
  std::vector<AttachmentAnnotation> annotations;
  size_t at = 0;
  while (at < text.size()) {
    AttachmentAnnotation annotation;
    if (!Expect(text, at, kStart) || !ReadNumber(text, at, 16, annotation.start) ||
        !Expect(text, at, kPos) || !ReadNumber(text, at, 16, annotation.pos) ||
        !Expect(text, at, kName)) {
      break;
    }
    // The name ends at the first `", Type=N]` that the end of the text or the next
    // annotation follows.
    const size_t name_begin = at;
    bool found = false;
    // A later match is tried whenever the one before is not followed by a decimal type, a ']' and
    // then either the end of the text or the next "[Start=".
    for (size_t end = text.find(kType, name_begin); end != std::string_view::npos;
         end = text.find(kType, end + 1)) {
      size_t next = end + kType.size();
      int64_t type = 0;
      if (!ReadNumber(text, next, 10, type) || !Expect(text, next, "]")) continue;
      if (next != text.size() && text.substr(next, kStart.size()) != kStart) continue;
      annotation.name = std::string(text.substr(name_begin, end - name_begin));
      annotation.type = static_cast<int>(type);
      at = next;
      found = true;
      break;
    }
    // No acceptable type ending means the rest of the text is not an annotation, so it is dropped
    // along with this half-read one.
    if (!found) break;
    annotations.push_back(std::move(annotation));
  }
  return annotations;
}

}  // namespace message
