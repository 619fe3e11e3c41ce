#include "windows/ListLines.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

namespace vorandelix::windows {

QString LineText(const QsciScintilla& list, long line) {
  const long start = list.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const long end = list.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
  if (start < 0 || end <= start) return {};
  // SCI_GETTEXTRANGE copies the range, wherever the editor's gap is, and
  // adds a terminating zero.
  QByteArray bytes(end - start + 1, '\0');
  list.SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
  bytes.chop(1);
  return QString::fromUtf8(bytes);
}

QString CaretLineText(const QsciScintilla& list) {
  const long caret = list.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  return LineText(list, list.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret));
}

OpenResult OpenListedFile(const QString& line) {
  const QFileInfo file(line);
  if (line.isEmpty() || !QDir::isAbsolutePath(line) || !file.isFile()) return OpenResult::NotAFile;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(line)) ? OpenResult::Opened
                                                              : OpenResult::Failed;
}

QString OpenWords(OpenResult result, const QString& line) {
  switch (result) {
    case OpenResult::Opened:
      return {};
    case OpenResult::NotAFile:
      return QCoreApplication::translate("OpenFile", "\"%1\" is not the full path of a file.")
          .arg(line);
    case OpenResult::Failed:
      return QCoreApplication::translate(
                 "OpenFile", "No program could be started to open \"%1\".")
          .arg(QFileInfo(line).fileName());
  }
  return {};
}

void OpenOnDoubleClick(QsciScintilla& list, QObject* context,
                       std::function<void(const QString& words)> tell) {
  QObject::connect(&list, &QsciScintilla::SCN_DOUBLECLICK, context,
                   [&list, tell = std::move(tell)](int, int line, int) {
                     const QString text = LineText(list, line);
                     const QString words = OpenWords(OpenListedFile(text), text);
                     if (!words.isEmpty()) tell(words);
                   });
}

}  // namespace vorandelix::windows
