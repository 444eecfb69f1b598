// The editor's text as files hold it: CP932 lines, loaded into a capacity counted in CP932
// bytes with CR LF line ends, lines longer than the line limit split (never inside a
// double-byte character).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "gui/compose/editor_resources.h"

namespace mirl {

struct EditorText {
  QString text;      // lines joined by "\n"
  bool cut = false;  // lines were left out: the capacity was reached
};

// The text of CP932 file content as the editor loads it: each line (without its CR LF or
// LF) in pieces of at most `line_bytes`, each piece a line of its own; lines are added while
// the total with CR LF ends stays within capacity - 512.
EditorText LoadEditorText(std::string_view content, int capacity = kEditorTextCapacity,
                          int line_bytes = kEditorLineBytes);

// Reads a whole file (native path); false when it cannot be opened or read.
bool ReadFileBytes(const std::string& native_path, std::string& content);
// Writes (creates or truncates) a file (native path); false on any failure, with the file
// removed when it was opened but not written whole.
bool WriteFileBytes(const std::string& native_path, std::string_view content);

// A file dialog filter of the string table ("name|pattern|...||") in Qt's form; "*.*"
// stands for every file, as it does there.
QString FileDialogFilter(const char* table_text);

// The editor's text as the files take it: CP932, CR LF line ends, the last line ended too
// when it is not empty.
std::string EditorTextToFile(const QString& text);

}  // namespace mirl
