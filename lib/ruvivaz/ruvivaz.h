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

// ISO-2022-JP (with the CP50221 extensions: ESC ( I and SO/SI half-width katakana, NEC
// row 13, NEC-selected IBM rows 0x79-0x7C read as the IBM codes 0xFA-0xFC, user-defined
// rows 0x7F-0x92) to Shift-JIS. Bytes that are not valid JIS (raw 8-bit text included)
// pass through unchanged, so broken mail is shown as it is. A line end returns to ASCII.
// The result is never longer than the input.
std::string JisToSjis(std::string_view jis);

// Shift-JIS to ISO-2022-JP as RFC 1468 wants it: back to ASCII before every line end and
// at the end; half-width katakana become their full-width forms (a following ﾞ or ﾟ
// joins them). IBM extensions are written as CP50221 writes them; bytes that are no
// Shift-JIS character pass through in ASCII mode. For text of any length piece by piece,
// see StreamConverter (stream_converter.h).
std::string SjisToJis(std::string_view sjis);

// Shift-JIS <-> EUC-JP, compatible with EUC-JP-MS so the NEC and IBM extensions survive:
// half-width katakana after SS2, IBM extensions in JIS X 0212 after SS3, the user-defined
// area 0xF040-0xF9FC in rows 0xF5-0xFE (first half plain, second half after SS3). Other
// JIS X 0212 characters have no CP932 form and become 〓.
std::string SjisToEuc(std::string_view sjis);
std::string EucToSjis(std::string_view euc);

// --- RFC 2047 header words. ---

// Decodes the encoded words of a header value into JIS text (whatever their charset);
// plain text (raw Shift-JIS included) and malformed words stay as they stand. Adjacent
// words are joined and the bytes of consecutive words of one charset decoded together, so
// a character split between two words survives. Half-width katakana are kept (ESC ( I);
// characters without a CP932 form become 〓; CR, LF and NUL inside words become blanks.
// The result is never longer than the input plus one byte: a longer one is cut at a
// character and brought back to ASCII.
std::string DecodeHeaderWords(std::string_view value);

// The usual pair: decode the words, then JIS to Shift-JIS.
std::string DecodeHeaderToSjis(std::string_view value);

// Encodes JIS text as =?ISO-2022-JP?B?...?= words of at most 75 characters, separated by
// CR LF + space when more than one is needed; pure ASCII text is returned unchanged, and
// plain words before the first one that needs encoding stay plain. Each word starts and
// ends in ASCII and never splits a character. The result is not cut to any length.
std::string EncodeHeaderWords(std::string_view jis);

// --- Base64 and uuencode. ---
//
// The file forms take native (UTF-8) paths: the caller converts program paths with
// platform::NativePath. They stream (constant memory whatever the size) and write the
// destination beside itself first, renaming it into place only when everything was
// written: on failure the destination is left as it was (or absent) and false returned.

std::string Base64Encode(std::string_view data);  // one line, no breaks
// Tolerant of line breaks, blanks and missing padding; false on anything else.
bool Base64Decode(std::string_view text, std::string& data);

// Writes the source file as Base64 lines of 76 characters, each ending in CR LF.
bool Base64EncodeFile(const std::string& source_path, const std::string& destination_path);
// Decodes a file of Base64 lines (streaming: constant memory). The data ends at the first
// blank line or line of other text after it; that line and the rest (a footer, a signature)
// are ignored. False = failure.
bool Base64DecodeFile(const std::string& source_path, const std::string& destination_path);
// Decodes a uuencoded file; the name and mode of its begin line are not used. False =
// failure (no begin line, a character outside the set, the file ending before "end").
// Data lines shorter than their count are read as if stripped of trailing blanks.
bool UudecodeFile(const std::string& source_path, const std::string& destination_path);

// --- CP932 <-> UTF-8 with the Windows mapping (wave dash 0x8160 <-> U+FF5E, NEC and IBM
// extensions). Characters that have no form on the other side become `replacement`
// (the geta mark 〓 on the CP932 side, U+FFFD on the UTF-8 side). ---

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// Any charset glibc iconv knows, to CP932 (unknown characters become 〓). False when the
// charset itself is unknown.
bool CharsetToCp932(std::string_view charset, std::string_view text, std::string& cp932);

// The same to UTF-8: characters that cannot be read become U+FFFD. False when the charset
// itself is unknown.
bool CharsetToUtf8(std::string_view charset, std::string_view text, std::string& utf8);

}  // namespace ruvivaz
