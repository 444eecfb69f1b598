#include "gui/compose/external_editor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTextStream>

namespace mirl {
namespace {

// The Exec line of a .desktop file without its field codes; empty when the entry needs a
// terminal or has no Exec line.
QString DesktopEntryCommand(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  bool in_entry = false;
  QString exec;
  bool terminal = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(u'[')) {
      in_entry = line == QStringLiteral("[Desktop Entry]");
      continue;
    }
    if (!in_entry) continue;
    if (line.startsWith(QStringLiteral("Exec="))) exec = line.mid(5);
    if (line.startsWith(QStringLiteral("Terminal="))) {
      terminal = line.mid(9).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    }
  }
  if (terminal || exec.isEmpty()) return {};
  QString command;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    if (exec[i] == u'%' && i + 1 < exec.size()) {
      if (exec[i + 1] == u'%') command += u'%';
      ++i;  // %f, %F, %u, %U and the others: the file comes at the end
      continue;
    }
    command += exec[i];
  }
  return command.simplified();
}

QString RegisteredTextEditor() {
  const QString xdg_mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdg_mime.isEmpty()) return {};
  QProcess query;
  query.start(xdg_mime,
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return {};
  const QString desktop = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  if (desktop.isEmpty() || desktop.contains(u'/')) return {};
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktop);
  return path.isEmpty() ? QString() : DesktopEntryCommand(path);
}

}  // namespace

EditorCommand SplitEditorCommand(const QString& command_line) {
  // Words as a shell splits them: blanks between words, '...' taken as it stands, "..."
  // with \" and \\ inside, a backslash elsewhere taking the next character as it is.
  QStringList words;
  QString word;
  bool in_word = false;
  QChar quote;
  for (qsizetype i = 0; i < command_line.size(); ++i) {
    const QChar c = command_line[i];
    if (quote == u'\'') {
      if (c == u'\'') {
        quote = QChar();
      } else {
        word += c;
      }
    } else if (quote == u'"') {
      if (c == u'"') {
        quote = QChar();
      } else if (c == u'\\' && i + 1 < command_line.size() &&
                 (command_line[i + 1] == u'"' || command_line[i + 1] == u'\\')) {
        word += command_line[++i];
      } else {
        word += c;
      }
    } else if (c.isSpace()) {
      if (in_word) words << word;
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'\\' && i + 1 < command_line.size()) {
        word += command_line[++i];
      } else {
        word += c;
      }
    }
  }
  if (in_word) words << word;
  EditorCommand command;
  if (words.isEmpty()) return command;
  command.program = words.takeFirst();
  command.arguments = words;
  return command;
}

QString DesktopTextEditor() {
  QString editor = RegisteredTextEditor();
  if (!editor.isEmpty()) return editor;
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"VISUAL", "EDITOR"}) {
    editor = environment.value(QString::fromLatin1(name)).trimmed();
    if (!editor.isEmpty()) return editor;
  }
  return {};
}

QString EffectiveEditorCommand(const QString& configured) {
  const QString trimmed = configured.trimmed();
  // Settings brought over from another platform may still name its editor.
  if (trimmed.isEmpty() ||
      trimmed.compare(QStringLiteral("notepad.exe"), Qt::CaseInsensitive) == 0 ||
      trimmed.compare(QStringLiteral("notepad"), Qt::CaseInsensitive) == 0) {
    return DesktopTextEditor();
  }
  return trimmed;
}

}  // namespace mirl
