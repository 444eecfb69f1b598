/*
 * Converts between QString and CP932 byte strings by way of UTF-8 with the ruvivaz converters, and
 * finds the characters CP932 cannot hold by converting each non-ASCII code point alone and
 * checking whether it comes back as the geta mark.
 */
#include "gui/app/cp932_text.h"

#include <QByteArray>
#include <QHash>

#include "lib/ruvivaz/ruvivaz.h"

namespace mirl {

QString FromCp932(std::string_view cp932) {
  const std::string utf8 = ruvivaz::Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return ruvivaz::Utf8ToCp932(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::vector<CharOutsideCp932> FindCharsOutsideCp932(const QString& text) {
  // The geta mark itself is CP932's; every other character that comes back as it is not.
  static const std::string kGeta = "\x81\xac";
  std::vector<CharOutsideCp932> found;
  QHash<char32_t, bool> known;
  int line = 1;
  int column = 0;
  for (qsizetype i = 0; i < text.size();) {
    // A high surrogate followed by another unit is combined into one code point; a lone one at the
    // end is taken as it stands.
    const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                              ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                              : text.at(i).unicode();
    const qsizetype length = code > 0xFFFF ? 2 : 1;
    const QString character = text.mid(i, length);
    i += length;
    // The column is bumped first and reset at a line break, so the character after "\n" is column
    // 1.
    ++column;
    if (code == u'\n') {
      ++line;
      column = 0;
      continue;
    }
    if (code < 0x80) continue;
    // Each distinct code point is converted once; repeats reuse the cached answer.
    auto cached = known.constFind(code);
    if (cached == known.constEnd()) {
      const bool fits = code == 0x3013 || ToCp932(character) != kGeta;
      cached = known.insert(code, fits);
    }
    if (!*cached) found.push_back({character, line, column});
  }
  return found;
}

}  // namespace mirl
