/*
 * Converts mail text and header values to UTF-8 by charset, and guesses a charset when the label
 * is missing or wrong. A label is lowered and looked up in kAliases, whose family picks a
 * converter: JIS, CP932, EUC-JP, checked UTF-8, or a named converter through CharsetToUtf8. Names
 * not in the table go to CharsetToUtf8 as they are, and CP932 is the last resort throughout.
 * TextToUtf8 decides whether a declared label is believed before falling back on DetectCharset,
 * which tries UTF-8 validity, then uchardet, then EUC-JP and CP932 byte checks. DecodeHeaderUtf8
 * decodes RFC 2047 encoded words through the same TextToUtf8.
 */
#include "core/message/charset_text.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/message/header_text.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace message {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kGeta = "\xE3\x80\x93";         // 〓
// Below this many 8-bit bytes the detector's word on Chinese or Korean is not taken over
// valid Japanese: this is a Japanese office's mail client.
constexpr size_t kShortText = 48;

enum class Family { kJis, kSjis, kEuc, kUtf8, kOther };

struct Alias {
  std::string_view name;
  Family family;
  std::string_view iconv_name;  // for kOther: the converter to use ("" = the name itself)
};

// Names as mail gives them (lowered) and what reads them. Chinese and Korean names map to
// the supersets their senders really use.
constexpr std::array kAliases = {
    Alias{"iso-2022-jp", Family::kJis, ""},
    Alias{"iso-2022-jp-1", Family::kJis, ""},
    Alias{"iso-2022-jp-2", Family::kJis, ""},
    Alias{"iso-2022-jp-3", Family::kJis, ""},
    Alias{"csiso2022jp", Family::kJis, ""},
    Alias{"jis", Family::kJis, ""},
    Alias{"shift_jis", Family::kSjis, ""},
    Alias{"shift-jis", Family::kSjis, ""},
    Alias{"sjis", Family::kSjis, ""},
    Alias{"x-sjis", Family::kSjis, ""},
    Alias{"cp932", Family::kSjis, ""},
    Alias{"ms932", Family::kSjis, ""},
    Alias{"windows-31j", Family::kSjis, ""},
    Alias{"ms_kanji", Family::kSjis, ""},
    Alias{"csshiftjis", Family::kSjis, ""},
    Alias{"x-ms-cp932", Family::kSjis, ""},
    Alias{"euc-jp", Family::kEuc, ""},
    Alias{"x-euc-jp", Family::kEuc, ""},
    Alias{"eucjp", Family::kEuc, ""},
    Alias{"euc-jp-ms", Family::kEuc, ""},
    Alias{"cseucpkdfmtjapanese", Family::kEuc, ""},
    Alias{"utf-8", Family::kUtf8, ""},
    Alias{"utf8", Family::kUtf8, ""},
    Alias{"gb2312", Family::kOther, "GB18030"},
    Alias{"gbk", Family::kOther, "GB18030"},
    Alias{"x-gbk", Family::kOther, "GB18030"},
    Alias{"euc-cn", Family::kOther, "GB18030"},
    Alias{"cp936", Family::kOther, "GB18030"},
    Alias{"euc-kr", Family::kOther, "CP949"},
    Alias{"ks_c_5601-1987", Family::kOther, "CP949"},
    Alias{"ks_c_5601", Family::kOther, "CP949"},
    Alias{"uhc", Family::kOther, "CP949"},
    Alias{"big5", Family::kOther, "BIG5-HKSCS"},
    Alias{"iso-8859-1", Family::kOther, "WINDOWS-1252"},
    Alias{"latin1", Family::kOther, "WINDOWS-1252"},
    Alias{"iso-8859-8-i", Family::kOther, "ISO-8859-8"},
};

// Charsets whose text is all ASCII bytes or that are not ASCII-compatible: their bytes
// say nothing about the label being wrong.
bool KeepsOwnBytes(std::string_view lower) {
  // Such labels are used even for 8-bit bytes: TextToUtf8 converts with them before any other
  // check.
  return lower.starts_with("utf-16") || lower.starts_with("utf-32") || lower == "utf-7" ||
         lower == "hz-gb-2312" || lower.starts_with("ucs-");
}

// An exact match on the already lowered name; the first entry that matches wins.
const Alias* FindAlias(std::string_view lower) {
  for (const Alias& alias : kAliases)
    if (alias.name == lower) return &alias;
  return nullptr;
}

bool HasEightBit(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

size_t CountEightBit(std::string_view bytes) {
  return static_cast<size_t>(std::count_if(
      bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

// Every 8-bit byte is part of a well-formed EUC-JP character.
bool IsEucJp(std::string_view bytes) {
  // Checks form only, not whether the character is assigned: 0x8E takes one byte in 0xA1–0xDF,
  // 0x8F takes two bytes from 0xA1 up, and other leads 0xA1–0xFE take one from 0xA1 up. A byte
  // past the end reads as 0 and so fails.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) continue;
    auto at = [&](size_t k) {
      return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
    };
    if (c == 0x8E) {
      if (at(1) < 0xA1 || at(1) > 0xDF) return false;
      i += 1;
    } else if (c == 0x8F) {
      if (at(1) < 0xA1 || at(2) < 0xA1 || at(1) == 0xFF || at(2) == 0xFF) return false;
      i += 2;
    } else if (c >= 0xA1 && c <= 0xFE) {
      if (at(1) < 0xA1 || at(1) == 0xFF) return false;
      i += 1;
    } else {
      return false;
    }
  }
  return true;
}

// EUC-JP rather than Shift-JIS: Japanese Shift-JIS text has lead bytes below 0xA1 (all of
// hiragana, katakana and most kanji), EUC-JP has none but its SS2 and SS3.
bool LooksLikeEucJp(std::string_view bytes) {
  if (!IsEucJp(bytes)) return false;
  // Any 8-bit byte in 0x80–0xA0 other than SS2 and SS3 rules EUC-JP out, even when every byte also
  // fits EUC-JP's form.
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte < 0xA1 && byte != 0x8E && byte != 0x8F;
  });
}

// Every 8-bit byte is half-width katakana or part of a CP932 double-byte character.
bool IsCp932(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Half-width katakana bytes stand alone; any other 8-bit byte must be a lead byte followed by
    // a trail in 0x40–0xFC other than 0x7F, and a lead byte at the end fails.
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    if (!IsLeadByte(c) || i + 1 >= bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
  }
  return true;
}

std::string Detector(std::string_view bytes) {
  // The detector is freed by uchardet_delete on every return; an empty result means no detection.
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
      uchardet_new(), uchardet_delete);
  if (!detector) return {};
  if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return {};
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  return name != nullptr ? std::string(name) : std::string();
}

std::string JisToUtf8(std::string_view bytes) {
  // JIS goes through Shift-JIS into the CP932 converter, so it covers only what CP932 covers.
  std::string utf8 = ruvivaz::Cp932ToUtf8(ruvivaz::JisToSjis(bytes));
  // What did not convert is a JIS code CP932 has no character for (a carrier's emoji row).
  for (size_t at = utf8.find(kReplacement); at != std::string::npos;
       at = utf8.find(kReplacement, at + kGeta.size())) {
    utf8.replace(at, kReplacement.size(), kGeta);
  }
  return utf8;
}

std::string ConvertAs(Family family, std::string_view iconv_name, std::string_view bytes) {
  switch (family) {
    case Family::kJis:
      return JisToUtf8(bytes);
    case Family::kSjis:
      return ruvivaz::Cp932ToUtf8(bytes);
    case Family::kEuc:
      return ruvivaz::Cp932ToUtf8(ruvivaz::EucToSjis(bytes));
    case Family::kUtf8:
      // A UTF-8 label over invalid bytes falls through to the general converter with "UTF-8", and
      // to CP932 when that fails too.
      if (IsUtf8(bytes)) return std::string(bytes);
      [[fallthrough]];
    case Family::kOther:
      break;
  }
  std::string utf8;
  // For kOther the alias's converter name, or the lowered label when the alias gives none, is
  // used.
  if (ruvivaz::CharsetToUtf8(family == Family::kUtf8 ? "UTF-8" : iconv_name, bytes, utf8))
    return utf8;
  return ruvivaz::Cp932ToUtf8(bytes);
}

// Converts with a charset name as mail or the detector gives it; false when nothing
// knows the name.
bool ConvertNamed(std::string_view name, std::string_view bytes, std::string& utf8) {
  const std::string lower = LowerText(name);
  if (const Alias* alias = FindAlias(lower)) {
    utf8 = ConvertAs(alias->family, alias->iconv_name.empty() ? lower : alias->iconv_name, bytes);
    return true;
  }
  // Names not in the table are tried with the general converter in lowered form; false here lets
  // callers choose their own fallback.
  return ruvivaz::CharsetToUtf8(lower, bytes, utf8);
}

}  // namespace

// Rejects C0, C1 and F5–FF lead bytes, truncated sequences, bad continuation bytes, overlong
// three- and four-byte forms, surrogates and code points past U+10FFFF. Example: E3 81 82 builds
// 0x3042 and passes, while ED A0 80 builds 0xD800 and fails.
bool IsUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

// Pure ASCII gives empty. A Japanese guess from the detector is always taken, and any other guess
// only with at least kShortText 8-bit bytes. Example: 20 8-bit bytes guessed as a Chinese charset
// are checked as EUC-JP and then CP932, and the guess is kept only when every check fails.
std::string DetectCharset(std::string_view bytes) {
  if (!HasEightBit(bytes)) return {};
  if (IsUtf8(bytes)) return "UTF-8";
  const std::string guess = Detector(bytes);
  const std::string lower = LowerText(guess);
  if (lower == "euc-jp" || lower == "shift_jis" || lower == "iso-2022-jp") return guess;
  const bool trusted = !guess.empty() && CountEightBit(bytes) >= kShortText;
  if (trusted) return guess;
  if (LooksLikeEucJp(bytes)) return "EUC-JP";
  if (IsCp932(bytes)) return "CP932";
  if (IsEucJp(bytes)) return "EUC-JP";
  return guess.empty() ? std::string("CP932") : guess;
}

std::string TextInCharset(std::string_view charset, std::string_view bytes) {
  std::string utf8;
  if (ConvertNamed(charset, bytes, utf8)) return utf8;
  return ruvivaz::Cp932ToUtf8(bytes);
}

// Bytes that are neither UTF-8 nor clearly EUC-JP are treated as CP932 already and returned
// unchanged.
std::string RawTextToCp932(std::string_view bytes) {
  if (!HasEightBit(bytes)) return std::string(bytes);
  if (IsUtf8(bytes)) return ruvivaz::Utf8ToCp932(bytes);
  if (LooksLikeEucJp(bytes)) return ruvivaz::EucToSjis(bytes);
  return std::string(bytes);
}

std::string TextToUtf8(std::string_view declared, std::string_view bytes) {
  std::string lower = LowerText(declared);
  while (!lower.empty() && (lower.back() == ' ' || lower.back() == '\t')) lower.pop_back();
  std::string utf8;
  // If a conversion under such a label fails, the checks below still run.
  if (KeepsOwnBytes(lower) && ConvertNamed(lower, bytes, utf8)) return utf8;
  if (!HasEightBit(bytes)) {
    // ASCII bytes read the same in every charset but the JIS family's escapes.
    if (bytes.find('\x1b') != std::string_view::npos) return JisToUtf8(bytes);
    return std::string(bytes);
  }
  const Alias* alias = FindAlias(lower);
  // A label is believed for 8-bit bytes unless it is empty, ASCII, a JIS-family name, or UTF-8
  // over invalid bytes. Example: a "utf-8" label over Shift-JIS bytes fails IsUtf8, so detection
  // decides.
  const bool believable = !lower.empty() && lower != "us-ascii" && lower != "ascii" &&
                          !(alias != nullptr && alias->family == Family::kJis) &&
                          !(alias != nullptr && alias->family == Family::kUtf8 && !IsUtf8(bytes));
  if (believable && ConvertNamed(lower, bytes, utf8)) return utf8;
  // 8-bit text in JIS with escapes is JIS whose sender let raw bytes through.
  if (alias != nullptr && alias->family == Family::kJis &&
      bytes.find('\x1b') != std::string_view::npos && !IsEucJp(bytes) && !IsUtf8(bytes)) {
    return JisToUtf8(bytes);
  }
  const std::string detected = DetectCharset(bytes);
  // DetectCharset never gives empty for 8-bit bytes; ConvertNamed fails only for a detected name
  // no converter knows, and CP932 then reads the bytes.
  if (ConvertNamed(detected, bytes, utf8)) return utf8;
  return ruvivaz::Cp932ToUtf8(bytes);
}

namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Base64 that forgives padding anywhere, surplus or missing: whole bytes are kept.
std::string DecodeBase64Word(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int value = Base64Value(c);
    if (value < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

std::string DecodeQWord(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out.push_back(' ');
    } else if (text[i] == '=' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

struct EncodedWord {
  size_t end = 0;  // just after "?="
  std::string charset;
  std::string bytes;
};

// Reads "=?charset[*lang]?B|Q?text?=" at value[at]; false when there is none.
bool ReadEncodedWord(std::string_view value, size_t at, EncodedWord& word) {
  // The encoding letter must sit between the charset's '?' and a second '?', and text holding a
  // blank is not taken as a word. Example: "=?UTF-8*ja?Q?a_b?=" gives charset utf-8, bytes "a b",
  // and end just after "?=".
  if (value.substr(at, 2) != "=?") return false;
  const size_t charset_end = value.find('?', at + 2);
  if (charset_end == std::string_view::npos || charset_end + 2 >= value.size() ||
      value[charset_end + 2] != '?') {
    return false;
  }
  const char encoding = value[charset_end + 1];
  const size_t text_begin = charset_end + 3;
  const size_t text_end = value.find("?=", text_begin);
  if (text_end == std::string_view::npos) return false;
  const std::string_view text = value.substr(text_begin, text_end - text_begin);
  if (text.find_first_of(" \t") != std::string_view::npos) return false;
  std::string_view charset = value.substr(at + 2, charset_end - at - 2);
  charset = charset.substr(0, charset.find('*'));  // RFC 2231 language
  if (charset.empty()) return false;
  if (encoding == 'B' || encoding == 'b') {
    word.bytes = DecodeBase64Word(text);
  } else if (encoding == 'Q' || encoding == 'q') {
    word.bytes = DecodeQWord(text);
  } else {
    return false;
  }
  word.charset = LowerText(charset);
  word.end = text_end + 2;
  return true;
}

}  // namespace

// Adjacent encoded words of one charset are joined before conversion, so a multibyte character
// split between them decodes whole. Blanks between two encoded words are dropped, and blanks
// before plain text are kept. Example: "=?utf-8?Q?a?= =?utf-8?Q?b?= c" gives "ab c". Plain text is
// converted by detection, and every CR, LF, NUL and tab in the result becomes a space.
std::string DecodeHeaderUtf8(std::string_view value) {
  std::string out;
  std::string plain;        // text outside encoded words, not yet converted
  std::string run_charset;  // encoded words of one charset, not yet converted
  std::string run_bytes;
  std::string blanks;  // blanks after an encoded word: dropped if another word follows
  auto flush_run = [&] {
    if (!run_charset.empty()) out += TextToUtf8(run_charset, run_bytes);
    run_charset.clear();
    run_bytes.clear();
  };
  auto flush_plain = [&] {
    if (!plain.empty()) out += TextToUtf8("", plain);
    plain.clear();
  };
  size_t at = 0;
  while (at < value.size()) {
    EncodedWord word;
    if (ReadEncodedWord(value, at, word)) {
      flush_plain();
      blanks.clear();
      // A charset change closes the run, so each run is converted under its own label.
      if (word.charset != run_charset) flush_run();
      run_charset = word.charset;
      run_bytes += word.bytes;
      at = word.end;
      continue;
    }
    const char c = value[at++];
    // Blanks are held back only after an encoded word; anywhere else they go straight into the
    // plain text.
    if (!run_charset.empty() && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      blanks.push_back(c);
      continue;
    }
    flush_run();
    plain += blanks;
    blanks.clear();
    plain.push_back(c);
  }
  flush_run();
  flush_plain();
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\0' || c == '\t') c = ' ';
  return out;
}

}  // namespace message
