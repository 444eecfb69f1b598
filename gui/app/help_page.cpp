/*
 * Copies the help page from the program's resources into a folder under the user's cache location,
 * rewriting the file only when its bytes differ from the resource, through a save file so that a
 * failed write leaves any older copy whole.
 */
#include "gui/app/help_page.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace mirl {

QString WriteHelpPage() {
  QFile source(QStringLiteral(":/help/index.html"));
  if (!source.open(QIODevice::ReadOnly)) return {};
  const QByteArray page = source.readAll();

  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                      QStringLiteral("/Mirl3/help");
  if (!QDir().mkpath(dir)) return {};
  const QString path = dir + QStringLiteral("/index.html");

  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == page) return path;
  existing.close();

  QSaveFile target(path);
  if (!target.open(QIODevice::WriteOnly) || target.write(page) != page.size() || !target.commit())
    return {};
  return path;
}

}  // namespace mirl
