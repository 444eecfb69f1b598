// Text of a received mail in whatever charset it came in, as UTF-8 for the body pane: the
// JIS family through the kanji arithmetic and the Windows CP932 table, every other charset
// through iconv, and a missing or plainly wrong charset judged from the bytes.
#pragma once

#include <string>
#include <string_view>

namespace message {

// True when bytes is well-formed UTF-8 (pure ASCII included).
bool IsUtf8(std::string_view bytes);

// The charset that 8-bit text most likely is in, judged from the bytes alone (valid UTF-8
// first, then the detector, Japanese preferred where short text leaves it open); "" for
// text without 8-bit bytes.
std::string DetectCharset(std::string_view bytes);

// The bytes as UTF-8. `declared` is the charset the mail names (may be empty); it is not
// believed when the bytes plainly contradict it (8-bit bytes in text labelled US-ASCII or
// ISO-2022-JP, malformed UTF-8, a name no converter knows). Characters that cannot be
// converted become U+FFFD; JIS codes without a CP932 form become 〓.
std::string TextToUtf8(std::string_view declared, std::string_view bytes);

// The bytes read in the given charset whatever they look like (the user's choice); an
// unknown name reads them as CP932.
std::string TextInCharset(std::string_view charset, std::string_view bytes);

// Raw 8-bit header text as CP932: UTF-8 and EUC-JP converted (EUC-JP when every 8-bit
// byte is one of its pairs and none is a Shift-JIS lead below 0xA1), anything else taken
// as the Shift-JIS it most likely is. JIS escapes and encoded words are left alone.
std::string RawTextToCp932(std::string_view bytes);

// A header value with its RFC 2047 encoded words decoded, as UTF-8. Words of one charset
// that follow each other are decoded together (a character may be split between them);
// surplus Base64 padding is forgiven; blanks between encoded words go; text outside the
// words is taken as JIS, UTF-8 or detected 8-bit text. CR, LF and NUL become blanks.
std::string DecodeHeaderUtf8(std::string_view value);

}  // namespace message
