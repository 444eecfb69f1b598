// The post window's notices are formatted into 128-byte buffers: longer text is cut
// there, on a character boundary.
#pragma once

#include <string>
#include <string_view>

namespace mirl {

inline constexpr std::size_t kNoticeBufferBytes = 128;

// `format` (CP932) with its "%s" replaced by `name` and its "%d" by `number`, each once,
// cut to what the buffer holds with its terminating zero.
std::string FormatNotice(std::string_view format, std::string_view name, int number);

}  // namespace mirl
