// Finding and starting the external text editor.
#pragma once

#include <QString>
#include <QStringList>

namespace mirl {

// Program and arguments of a command line, split as a shell would split words (quotes and
// backslashes), without running a shell.
struct EditorCommand {
  QString program;
  QStringList arguments;
};
EditorCommand SplitEditorCommand(const QString& command_line);

// The desktop's text editor as a command line: the application registered for text/plain
// (xdg-mime and its .desktop file; programs that need a terminal are left out), else
// $VISUAL or $EDITOR; empty when none is found.
QString DesktopTextEditor();

// The editor command the settings name: `configured` unless it is empty or the old
// default of another platform, else the desktop's text editor.
QString EffectiveEditorCommand(const QString& configured);

}  // namespace mirl
