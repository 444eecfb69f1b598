// Comma-separated address lists as the user types them: "taro@example.jp, 山田 <hanako@
// example.jp>". Commas inside quotes, angle brackets or comments do not split.
#pragma once

#include <string>
#include <vector>

namespace ruzirir {

// The items of the list, trimmed, empty items dropped. The list is CP932 text, or UTF-8
// with `utf8` (where no byte of a character can look like a comma).
std::vector<std::string> SplitAddressList(const std::string& list, bool utf8 = false);

// The bare address of one item: what stands in <...>, else the item without comments.
std::string EnvelopeAddress(const std::string& item);

}  // namespace ruzirir
