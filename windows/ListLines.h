#pragma once

#include <QString>

#include <functional>

class QObject;
class QsciScintilla;

namespace vorandelix::windows {

// The text of line `line` of the list (counted from 0), without its line
// end. It costs what finding the line and copying it cost, whatever the
// list's length.
QString LineText(const QsciScintilla& list, long line);

// The text of the line the caret is on.
QString CaretLineText(const QsciScintilla& list);

// Opening a listed file in the program the system opens it with.
enum class OpenResult {
  Opened,
  NotAFile,  // the line is not the full path of a file that is there
  Failed,    // the system has no program for it, or could not start it
};

// Opens the file named by `line`, a line of the list.
OpenResult OpenListedFile(const QString& line);

// What the window says when a file could not be opened; empty when it was.
QString OpenWords(OpenResult result, const QString& line);

// Opens the file of a line the user double-clicks in `list`; `tell` gets
// the words to show when it cannot be opened. The connection lasts as long
// as `context`.
void OpenOnDoubleClick(QsciScintilla& list, QObject* context,
                       std::function<void(const QString& words)> tell);

}  // namespace vorandelix::windows
