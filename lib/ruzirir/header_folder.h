// One header field of an outgoing mail, built piece by piece and folded as it grows: a
// line holding encoded words stays within 76 columns (the field name counted), no line
// grows past the 998 bytes SMTP allows, and a line is only ever broken before a blank,
// never inside a word, an encoded word or a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruzirir {

// What the texts handed in are, and so what the encoded words become: CP932 text goes
// out as ISO-2022-JP words, UTF-8 text as UTF-8 words.
enum class HeaderCharset { kJis, kUtf8 };

class HeaderFolder {
 public:
  HeaderFolder(std::string_view name, HeaderCharset charset);

  // Unstructured text (Subject, X-Mailer): plain ASCII words stay readable and fold at
  // their blanks; from the first word that needs encoding on (non-ASCII, "=?", or too long
  // for any line) the rest, blanks included, becomes encoded words.
  void AddText(std::string_view text);

  // A display name. All atoms: as it stands. ASCII holding any of ()<>[]:;@\,." : one
  // quoted string. Anything else (non-ASCII, too long to quote on a line): wholly encoded
  // words, so that no reader takes a part of it for an address or a group. `after` is
  // glued to its end.
  void AddPhrase(std::string_view text, std::string_view after = {});

  // A piece that is never broken (an address, a comma, a parameter). A piece that starts
  // with a blank may be moved to the next line, the blank leading it there.
  void AddToken(std::string_view token);

  // Encoded words of `text`, `before` glued to the first word and `after` to the last (a
  // quoted parameter's name=" and "). With `blank` the first word follows a blank.
  void AddEncoded(std::string_view text, bool blank, std::string_view before = {},
                  std::string_view after = {});

  // A line break before the next piece, whatever room is left ("Content-Type: ...;" and
  // its parameters on their own lines).
  void Break();

  // The field as it goes on the wire, ended by CR LF.
  std::string Finish() const { return out_ + "\r\n"; }

  // The longest ASCII word that stays plain in unstructured text.
  size_t max_plain_word() const { return max_plain_word_; }

 private:
  std::string EncodedWord(std::string_view text) const;
  // The length of the longest run of whole characters from `text` whose encoded word,
  // with `extra` columns glued to it, fits in `room` columns; 0 when not even one does.
  size_t FittingPrefix(std::string_view text, size_t room, size_t extra) const;

  std::string out_;
  size_t column_ = 0;
  bool at_start_ = true;  // nothing yet after "Name: "
  HeaderCharset charset_;
  size_t max_plain_word_;
};

}  // namespace ruzirir
