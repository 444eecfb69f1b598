// Kanji code and MIME conversion: JIS (ISO-2022-JP), Shift-JIS (CP932) and EUC-JP text,
// RFC 2047 header words, Base64 and uuencoded files, and CP932 <-> UTF-8 for the
// program's edges. Text is bytes in std::string; nothing here knows about Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ruvivaz {

// --- Kanji codes. JIS, Shift-JIS and EUC-JP map onto each other by byte arithmetic. ---

// ISO-2022-JP (with the CP50221 extensions) to Shift-JIS. Bytes that are not valid JIS
// pass through unchanged, so broken mail is shown as it is.
std::string JisToSjis(std::string_view jis);

// Shift-JIS to ISO-2022-JP as RFC 1468 wants it: back to ASCII before every line end and
// at the end; half-width katakana become their full-width forms.
std::string SjisToJis(std::string_view sjis);

// Shift-JIS <-> EUC-JP, compatible with EUC-JP-MS so the NEC and IBM extensions survive.
std::string SjisToEuc(std::string_view sjis);
std::string EucToSjis(std::string_view euc);

// --- RFC 2047 header words. ---

// Decodes the encoded words of a header value into JIS text (whatever their charset);
// plain text and malformed words stay as they stand. The result is never longer than the
// input plus one byte.
std::string DecodeHeaderWords(std::string_view value);

// The usual pair: decode the words, then JIS to Shift-JIS.
std::string DecodeHeaderToSjis(std::string_view value);

// Encodes JIS text as =?ISO-2022-JP?B?...?= words of at most 75 characters, separated by
// CR LF + space when more than one is needed; pure ASCII text is returned unchanged.
std::string EncodeHeaderWords(std::string_view jis);

// --- Base64 and uuencode. ---

std::string Base64Encode(std::string_view data);  // one line, no breaks
// Tolerant of line breaks, blanks and missing padding; false on anything else.
bool Base64Decode(std::string_view text, std::string& data);

// Writes the source file as Base64 lines of 76 characters ending in CR LF.
bool Base64EncodeFile(const std::string& source_path, const std::string& destination_path);
// Decodes a file of Base64 lines (streaming: constant memory). False = failure.
bool Base64DecodeFile(const std::string& source_path, const std::string& destination_path);
// Decodes a uuencoded file; the name and mode of its begin line are not used. False =
// failure (no begin line, truncated data).
bool UudecodeFile(const std::string& source_path, const std::string& destination_path);

// --- CP932 <-> UTF-8 with the Windows mapping (wave dash 0x8160 <-> U+FF5E, NEC and IBM
// extensions). Characters that have no form on the other side become `replacement`
// (the geta mark 〓 on the CP932 side, U+FFFD on the UTF-8 side). ---

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// Any charset glibc iconv knows, to CP932 (unknown characters become 〓). False when the
// charset itself is unknown.
bool CharsetToCp932(std::string_view charset, std::string_view text, std::string& cp932);

}  // namespace ruvivaz
