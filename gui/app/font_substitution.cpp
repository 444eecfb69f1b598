#include "gui/app/font_substitution.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace mirl {
namespace {

struct Substitution {
  const char* windows_face;
  const char* installed_faces;  // in order of preference, separated by '|'
};

// Fixed-pitch gothic, proportional gothic, and the mincho faces, under their Japanese and
// their Latin names.
constexpr Substitution kSubstitutions[] = {
    {"ＭＳ ゴシック", "IPAGothic|Noto Sans Mono CJK JP|Noto Sans CJK JP"},
    {"MS Gothic", "IPAGothic|Noto Sans Mono CJK JP|Noto Sans CJK JP"},
    {"ＭＳ Ｐゴシック", "IPAPGothic|Noto Sans CJK JP|IPAGothic"},
    {"MS PGothic", "IPAPGothic|Noto Sans CJK JP|IPAGothic"},
    {"MS UI Gothic", "IPAPGothic|Noto Sans CJK JP|IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho|Noto Serif CJK JP|IPAGothic"},
    {"MS Mincho", "IPAMincho|Noto Serif CJK JP|IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho|Noto Serif CJK JP|IPAMincho"},
    {"MS PMincho", "IPAPMincho|Noto Serif CJK JP|IPAMincho"},
};

}  // namespace

void InstallFontSubstitutions() {
  for (const Substitution& substitution : kSubstitutions) {
    const QString face = QString::fromUtf8(substitution.windows_face);
    QFont::removeSubstitutions(face);
    QFont::insertSubstitutions(face, QString::fromUtf8(substitution.installed_faces).split(u'|'));
  }
}

}  // namespace mirl
