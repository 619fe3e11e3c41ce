#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <future>

#include "host/FileSystem.h"
#include "host/Opener.h"

class QObject;
class QsciScintilla;

namespace vorandelix::windows {

// The text of line `line` of the list (counted from 0), without its line
// end. It costs what finding the line and copying it cost, whatever the
// list's length.
QString LineText(const QsciScintilla& list, long line);

// The text of the line the caret is on.
QString CaretLineText(const QsciScintilla& list);

// Opens the file of a line the user double-clicks in `list` in the program
// the system opens it with (`opener`; Qt's desktop services while there is
// none); `tell` gets the words to show when it cannot be. Whether the line
// names a file is asked of `files` on one of its readers, and the opener's
// answer comes when it comes: the window never waits for either, and a
// later double-click takes the place of one still waiting. The returned
// object lives as long as `context`.
class DoubleClickOpener final : public QObject {
  Q_OBJECT

 public:
  DoubleClickOpener(QsciScintilla& list, QObject* context, host::FileSystem& files,
                    std::function<void(const QString& words)> tell);
  void SetOpener(host::FileOpener* opener) { opener_ = opener; }
  // Whether an answer for the last double-click is still to come.
  bool Waiting() const { return examined_.valid() || opened_.valid(); }

  // The words for a line that names no file.
  static QString NotAFileWords(const QString& line);

 private:
  void Clicked(const QString& line);
  void Look();

  host::FileSystem& files_;
  host::FileOpener* opener_ = nullptr;
  std::function<void(const QString&)> tell_;
  QTimer poll_;
  QString line_;
  std::future<host::Attributes> examined_;
  std::future<host::OpenAnswer> opened_;
};

}  // namespace vorandelix::windows
