/*
 * Splits a typed address list into items in one left-to-right pass that tracks quoting and the
 * depth of angle brackets and comments, and takes the envelope address out of one item. An item
 * from SplitAddressList is meant for EnvelopeAddress, which uses what the last <...> holds or else
 * drops the parenthesised comments.
 */
#include "lib/ruzirir/address_list.h"

namespace ruzirir {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsLeadByte(unsigned char byte) {
  // The CP932 lead byte ranges; the byte after one is taken as its trail whatever its value.
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

std::vector<std::string> SplitAddressList(const std::string& list, bool utf8) {
  std::vector<std::string> items;
  std::string current;
  bool quoted = false;
  int angle = 0;
  int comment = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    // A CP932 trail byte may look like any ASCII punctuation; keep the pair whole.
    if (!utf8 && IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < list.size()) {
      current += c;
      current += list[++i];
      continue;
    }
    if (quoted) {
      // A backslash inside quotes keeps the next byte with it, so \" does not end the quoted text.
      if (c == '\\' && i + 1 < list.size()) {
        current += c;
        current += list[++i];
        continue;
      }
      if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '<') {
      ++angle;
    } else if (c == '>' && angle > 0) {
      --angle;
    } else if (c == '(') {
      ++comment;
    } else if (c == ')' && comment > 0) {
      --comment;
    } else if ((c == ',' || c == ';') && angle == 0 && comment == 0) {
      if (std::string item = Trim(current); !item.empty()) items.push_back(std::move(item));
      current.clear();
      continue;
    }
    current += c;
  }
  if (std::string item = Trim(current); !item.empty()) items.push_back(std::move(item));
  return items;
}

std::string EnvelopeAddress(const std::string& item) {
  // The last '<' is used, so "\"x <y>\" <z@w>" gives z@w; without a closing '>' everything after
  // the '<' is taken.
  const size_t open = item.rfind('<');
  if (open != std::string::npos) {
    const size_t close = item.find('>', open);
    return Trim(
        item.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
  }
  std::string bare;
  int comment = 0;
  for (const char c : item) {
    if (c == '(') {
      ++comment;
    } else if (c == ')' && comment > 0) {
      --comment;
    } else if (comment == 0) {
      bare += c;
    }
  }
  return Trim(bare);
}

}  // namespace ruzirir
