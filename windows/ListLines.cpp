/*
 * Reads lines of the QScintilla list by byte range and opens the file named by a double-clicked
 * line. Clicked asks the file system, through an errand, whether the line names an existing file;
 * Look takes that answer once it is ready and either reports the line or starts the opener, whose
 * answer it takes in a later pass. Look runs once straight after the click and then on each tick
 * of the poll timer, which runs only while either future is still valid; each new click resets
 * both futures first.
 */
#include "windows/ListLines.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

#include <chrono>
#include <utility>

#include "Paths.h"
#include "host/Errand.h"

namespace vorandelix::windows {

QString LineText(const QsciScintilla& list, long line) {
  const long start = list.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const long end = list.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
  // A negative start covers a line past the end; an empty line (end equal to start) also gives an
  // empty string.
  if (start < 0 || end <= start) return {};
  // SCI_GETTEXTRANGE copies the range, wherever the editor's gap is, and
  // adds a terminating zero.
  QByteArray bytes(end - start + 1, '\0');
  // The buffer holds one byte more for the terminating zero, which the chop then drops: for start
  // 10 and end 15, six bytes are made and five are kept.
  list.SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
  bytes.chop(1);
  return QString::fromUtf8(bytes);
}

QString CaretLineText(const QsciScintilla& list) {
  const long caret = list.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  return LineText(list, list.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret));
}

DoubleClickOpener::DoubleClickOpener(QsciScintilla& list, QObject* context,
                                     host::FileSystem& files,
                                     std::function<void(const QString& words)> tell)
    : QObject(context), files_(files), tell_(std::move(tell)) {
  poll_.setInterval(host::kErrandPoll);
  connect(&poll_, &QTimer::timeout, this, &DoubleClickOpener::Look);
  connect(&list, &QsciScintilla::SCN_DOUBLECLICK, this,
          [this, &list](int, int line, int) { Clicked(LineText(list, line)); });
}

QString DoubleClickOpener::NotAFileWords(const QString& line) {
  return QCoreApplication::translate("OpenFile", "\"%1\" is not the full path of a file.")
      .arg(line);
}

void DoubleClickOpener::Clicked(const QString& line) {
  // Whatever the last double-click waits for is not wanted any more.
  examined_ = {};
  opened_ = {};
  line_ = line;
  // An empty or relative line is reported at once without asking the file system; the timer stops
  // because both futures were just reset.
  if (line.isEmpty() || !QDir::isAbsolutePath(line)) {
    poll_.stop();
    tell_(NotAFileWords(line));
    return;
  }
  examined_ = host::Errand(files_, [path = NativePath(line)](host::FileSystem& files) {
    return files.QueryAttributes(path);
  });
  // The errand may already have finished, so Look runs once before the timer is started, and the
  // timer starts only if an answer is still to come.
  Look();
  if (examined_.valid() || opened_.valid()) poll_.start();
}

void DoubleClickOpener::Look() {
  const auto ready = [](const auto& future) {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  if (ready(examined_)) {
    // get() leaves the future invalid, so each answer is handled once.
    const host::Attributes file = examined_.get();
    if (!file.exists || file.isFolder) {
      tell_(NotAFileWords(line_));
    } else if (opener_ != nullptr) {
      // The opener's future may already be ready; the check below handles it in this same pass.
      opened_ = opener_->Open(NativePath(line_));
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(line_))) {
      tell_(QCoreApplication::translate("OpenFile",
                                        "No program could be started to open \"%1\".")
                .arg(QFileInfo(line_).fileName()));
    }
  }
  if (ready(opened_)) {
    const QString name = QFileInfo(line_).fileName();
    switch (opened_.get()) {
      case host::OpenAnswer::Opened:
        break;
      case host::OpenAnswer::NoProgram:
        tell_(QCoreApplication::translate(
                  "OpenFile",
                  "No program on this system opens \"%1\": the system has none set for "
                  "files of its kind.")
                  .arg(name));
        break;
      case host::OpenAnswer::Failed:
        tell_(QCoreApplication::translate("OpenFile",
                                          "No program could be started to open \"%1\".")
                  .arg(name));
        break;
    }
  }
  if (!examined_.valid() && !opened_.valid()) poll_.stop();
}

}  // namespace vorandelix::windows

#include "moc_ListLines.cpp"
