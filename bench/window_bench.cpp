// The window's share of a build, for bench/window_bench.sh. Each run is one
// process, so that its peak memory can be measured on its own; each prints
// "name=value" pairs, times in seconds.
//
//   window_bench window FOLDER   New List (F5, "All Sub-Folders", "*.jpg") in
//                                the main window opened on FOLDER, from the key
//                                press to the list painted and the progress
//                                window gone: seconds, lines
//   window_bench again FOLDER    New List twice, the second replacing the
//                                first's list (which Undo keeps); then Ctrl+Z
//                                in the list brings the first back:
//                                seconds (the second F5), undo, lines
//   window_bench append FOLDER   New List, then Append List of the same files
//                                (the list doubles); Save List of the doubled
//                                list (the file named once through the
//                                dialog, then Ctrl+S timed); Ctrl+Z in the
//                                list takes the append back:
//                                seconds (F6), save, undo, lines
//   window_bench open FOLDER     New List (F5, "Parent Folder" only) pressed as soon as
//                                the main window, started in FOLDER, is on the screen:
//                                the folder tree is still reading FOLDER then, and
//                                must not hold the build up: seconds, lines
//   window_bench bare LISTFILE   the component alone: the bytes of LISTFILE
//                                given to a bare QsciScintilla (SCI_SETTEXT)
//                                and painted: seconds, lines
//   window_bench plain LISTFILE  the list view the window used to have: a bare
//                                QPlainTextEdit::setPlainText: seconds, lines
//   window_bench preview LINES   a list of LINES lines beside the preview, a
//                                4000 x 3000 JPEG on its last line: from a
//                                key that moves the caret there (Down) to the
//                                picture on screen: key (the key's handling
//                                and the list's repaint), shown; ask_us, what a
//                                caret move adds for the preview (the line
//                                read and the picture asked for); picture,
//                                from asked for to shown; keys, the longest
//                                handling of 1,000 Down presses at the top
//   window_bench find LINES      Find in a list of LINES lines: a name on the
//                                last line, from the top (every line read):
//                                seconds, and the list's repaint there after:
//                                paint; a text that is nowhere (the list read
//                                twice, to its end and again from the top):
//                                missing
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <QHBoxLayout>

#include "host/Host.h"
#include "host/LargeMemory.h"
#include "windows/FindBar.h"
#include "windows/ListLines.h"
#include "windows/ListView.h"
#include "windows/PreviewPane.h"
#include "windows/frmVorandelix.h"

namespace {

using vorandelix::windows::frmVorandelix;
using vorandelix::windows::ListView;

// What the run is doing, for the message of a run that never ends.
const char* stage = "starting";

// The list area's size in the main window as it first opens.
const QSize kListSize(521, 225);

double Timed(const std::function<void()>& step) {
  QElapsedTimer clock;
  clock.start();
  step();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

template <typename T>
T* Find(const frmVorandelix& window, const char* name) {
  T* found = window.findChild<T*>(QLatin1String(name));
  if (found == nullptr) {
    std::fprintf(stderr, "window_bench: no %s in the window\n", name);
    std::exit(1);
  }
  return found;
}
ListView* List(const frmVorandelix& window) { return Find<ListView>(window, "rtxList"); }
QPushButton* Button(const frmVorandelix& window, const char* name) {
  return Find<QPushButton>(window, name);
}

// Lines shown: the list ends with a line end, after which the editor counts
// one more (empty) line.
int ListLines(const frmVorandelix& window) { return List(window)->lines() - 1; }

// A key pressed in the main window, to whatever has the focus there.
void Press(frmVorandelix& window, QWidget* target, Qt::Key key,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QApplication::setActiveWindow(&window);
  target->setFocus();
  QTest::keyClick(target, key, modifiers);
}

double NewList(frmVorandelix& window) {
  stage = "New List";
  return Timed([&] {
    Press(window, Button(window, "cmdProcess"), Qt::Key_F5);
    List(window)->viewport()->repaint();
  });
}

double Undo(frmVorandelix& window) {
  stage = "Undo";
  return Timed([&] {
    Press(window, List(window), Qt::Key_Z, Qt::ControlModifier);
    List(window)->viewport()->repaint();
  });
}

int WindowRun(const QString& mode, const QString& folder) {
  if (!QDir::setCurrent(folder)) {
    std::fprintf(stderr, "window_bench: cannot open %s\n", qPrintable(folder));
    return 1;
  }
  const auto hostFiles = vorandelix::host::MakeFileSystem();
  const auto hostCollator = vorandelix::host::MakeTextCollator();
  const auto hostVolumes = vorandelix::host::MakeVolumes();
  vorandelix::host::FileSystem& files = *hostFiles;
  const vorandelix::host::TextCollator& collator = *hostCollator;
  vorandelix::host::Volumes& volumes = *hostVolumes;
  vorandelix::windows::frmVorandelix window(files, collator, volumes);
  if (mode == QLatin1String("open")) {
    Find<QCheckBox>(window, "chkIncludeParent")->setChecked(true);
    Find<QCheckBox>(window, "chkInclude1Level")->setChecked(false);
    stage = "showing the window";
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
      std::fputs("window_bench: the window never came on the screen\n", stderr);
      return 1;
    }
    // For comparison, the same F5 after the window has settled.
    if (const int settle = qEnvironmentVariableIntValue("WINDOW_BENCH_SETTLE_MS")) {
      QTest::qWait(settle);
    }
    const double seconds = NewList(window);
    std::printf("seconds=%.3f lines=%d\n", seconds, ListLines(window));
    stage = "closing the window";
    return 0;
  }
  Find<QCheckBox>(window, "chkIncludeSubdirectories")->setChecked(true);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  // A user presses F5 after the window has settled: the folder tree reads
  // the open folder's sub-folders in the background at first.
  QTest::qWait(1000);

  if (mode == QLatin1String("window")) {
    const double seconds = NewList(window);
    std::printf("seconds=%.3f lines=%d\n", seconds, ListLines(window));
    stage = "closing the window";
    return 0;
  }
  if (mode == QLatin1String("again")) {
    const double before = NewList(window);
    const int first = ListLines(window);
    const double seconds = NewList(window);
    const int lines = ListLines(window);
    const double undo = Undo(window);
    if (ListLines(window) != first) {
      std::fprintf(stderr, "window_bench: Undo left %d lines, not %d\n", ListLines(window), first);
      return 1;
    }
    std::printf("seconds=%.3f undo=%.3f lines=%d first=%.3f\n", seconds, undo, lines, before);
    stage = "closing the window";
    return 0;
  }

  // append
  NewList(window);
  const int first = ListLines(window);
  stage = "Append List";
  const double seconds = Timed([&] {
    Press(window, Button(window, "cmdProcess"), Qt::Key_F6);
    List(window)->viewport()->repaint();
  });
  const int lines = ListLines(window);

  // The first Save List asks for the name; the next one, timed, does not.
  QTemporaryDir out;
  const QString listFile = out.filePath(QStringLiteral("list.txt"));
  QTimer answer;
  answer.setInterval(10);
  int asked = 0;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (!dialog->property("answered").toBool()) {
        dialog->setProperty("answered", true);
        ++asked;
      }
      // selectFile() leaves the name field alone once it has the focus, and
      // the dialog then takes the folder for the answer: type into the field.
      if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        field->setText(listFile);
      } else {
        dialog->selectFile(listFile);
      }
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::fprintf(stderr, "window_bench: the window said: %s\n", qPrintable(box->text()));
      box->reject();
    }
  });
  answer.start();
  stage = "the first Save List, through the dialog";
  window.SaveList();
  stage = "Save List";
  const double save = Timed([&] { Press(window, Button(window, "cmdSave"), Qt::Key_S, Qt::ControlModifier); });
  answer.stop();
  if (asked != 1) std::fprintf(stderr, "window_bench: the save dialog came %d times\n", asked);
  const qint64 saved = QFileInfo(listFile).size();
  if (saved != static_cast<qint64>(List(window)->Text().size())) {
    std::fprintf(stderr, "window_bench: saved %lld bytes, the list has %zu\n",
                 static_cast<long long>(saved), List(window)->Text().size());
    return 1;
  }

  const double undo = Undo(window);
  if (ListLines(window) != first) {
    std::fprintf(stderr, "window_bench: Undo left %d lines, not %d\n", ListLines(window), first);
    return 1;
  }
  std::printf("seconds=%.3f save=%.3f undo=%.3f lines=%d\n", seconds, save, undo, lines);
  stage = "closing the window";
  return 0;
}

int BareRun(const QString& mode, const QString& listFile) {
  QFile file(listFile);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "window_bench: cannot read %s\n", qPrintable(listFile));
    return 1;
  }
  std::string text = file.readAll().toStdString();
  file.close();

  if (mode == QLatin1String("bare")) {
    QsciScintilla editor;
    editor.resize(kListSize);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor)) return 1;
    const double seconds = Timed([&] {
      editor.SendScintilla(QsciScintilla::SCI_SETTEXT, text.c_str());
      editor.viewport()->repaint();
    });
    std::printf("seconds=%.3f lines=%d\n", seconds, editor.lines() - 1);
    return 0;
  }

  QPlainTextEdit editor;
  editor.setLineWrapMode(QPlainTextEdit::NoWrap);
  editor.resize(kListSize);
  editor.show();
  if (!QTest::qWaitForWindowExposed(&editor)) return 1;
  const QString unicode = QString::fromStdString(text);
  std::string().swap(text);
  const double seconds = Timed([&] {
    editor.setPlainText(unicode);
    editor.viewport()->repaint();
  });
  std::printf("seconds=%.3f lines=%d\n", seconds, editor.document()->blockCount() - 1);
  return 0;
}

// A list of `lines` paths such as the engine makes: 100 files to a folder.
std::string MadeUpList(int lines) {
  std::string list;
  list.reserve(static_cast<std::size_t>(lines) * 56);
  char line[128];
  for (int i = 0; i < lines; ++i) {
    const int length = std::snprintf(line, sizeof line,
                                     "/home/alex/Pictures/2024/folder-%05d/IMG_%07d.jpg\n",
                                     i / 100, i);
    list.append(line, static_cast<std::size_t>(length));
  }
  return list;
}

int PreviewRun(int lines) {
  QTemporaryDir folder;
  const QString jpeg = folder.filePath(QStringLiteral("big.jpg"));
  const QString warm = folder.filePath(QStringLiteral("warm.jpg"));
  {
    // A photograph-like picture: smooth colours with fine detail.
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        row[x] = qRgb((x / 16) % 256, (y / 12) % 256, ((x ^ y) * 7) % 256);
      }
    }
    if (!image.save(jpeg, "JPEG", 90) || !image.scaled(400, 300).save(warm, "JPEG", 90)) return 1;
  }
  std::string list = MadeUpList(lines - 2);
  list += warm.toStdString() + "\n" + jpeg.toStdString() + "\n";

  const auto files = vorandelix::host::MakeFileSystem();
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* view = new vorandelix::windows::ListView(&window);
  auto* preview = new vorandelix::windows::PreviewPane(*files, &window);
  layout->addWidget(view, 2);
  layout->addWidget(preview, 1);
  vorandelix::windows::FollowCaret(*view, *preview);
  view->ReplaceAll(list);
  window.resize(900, 400);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QApplication::setActiveWindow(&window);
  view->setFocus();

  // A reader for the preview started and the JPEG reader loaded: on the line
  // before the big picture.
  stage = "the first picture";
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);  // the empty line after the last
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Up);
  while (preview->ShownLine() != warm) QTest::qWait(1);
  stage = "the big picture";
  QElapsedTimer clock;
  clock.start();
  QTest::keyClick(view, Qt::Key_Down);
  view->viewport()->repaint();
  const double key = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  while (preview->ShownLine() != jpeg) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  preview->repaint();
  const double seen = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const QSize size = preview->ShownPicture().size();

  // The preview's own share: the caret's line read and the picture asked
  // for, there, at the end of the list; then the picture alone, from being
  // asked for to shown.
  stage = "asking";
  const int asks = 1000;
  const double ask = Timed([&] {
                       for (int i = 0; i < asks; ++i) {
                         preview->ShowLine(vorandelix::windows::CaretLineText(*view));
                         preview->ShowLine(warm);
                       }
                     }) / (2 * asks);
  while (preview->ShownLine() != warm) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  stage = "the big picture alone";
  clock.restart();
  preview->ShowLine(jpeg);
  while (preview->ShownLine() != jpeg) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  preview->repaint();
  const double picture = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  // Down through the list as fast as keys come: each key only reads its
  // line and asks.
  stage = "keys";
  QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
  double longest = 0;
  for (int i = 0; i < 1000; ++i) {
    const double seconds = Timed([&] {
      QTest::keyClick(view, Qt::Key_Down);
      view->viewport()->repaint();
    });
    longest = std::max(longest, seconds);
  }
  std::printf("key=%.4f shown=%.3f ask_us=%.2f picture=%.3f keys=%.4f lines=%d size=%dx%d\n", key,
              seen, ask * 1e6, picture, longest, view->lines() - 1, size.width(), size.height());
  stage = "closing the window";
  return 0;
}

int FindRun(int lines) {
  const std::string list = MadeUpList(lines);
  char last[64];
  std::snprintf(last, sizeof last, "img_%07d.JPG", lines - 1);  // in another case

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* view = new vorandelix::windows::ListView(&window);
  auto* bar = new vorandelix::windows::FindBar(*view, &window);
  layout->addWidget(view);
  layout->addWidget(bar);
  view->ReplaceAll(list);
  window.resize(600, 400);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  bar->Open();
  auto* field = bar->findChild<QLineEdit*>(QStringLiteral("txtFind"));

  double paint = 0;
  auto find = [&](const char* text) {
    view->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0L);
    field->setText(QString::fromLatin1(text));
    bool found = false;
    QObject::connect(bar, &vorandelix::windows::FindBar::Searched, &window,
                     [&](bool f) { found = f; }, Qt::SingleShotConnection);
    const double seconds = Timed([&] { bar->FindNext(); });
    paint = Timed([&] { view->viewport()->repaint(); });
    return std::make_pair(seconds, found);
  };
  stage = "Find";
  double seconds = 1e9;
  double missing = 1e9;
  double shown = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto [s, found] = find(last);
    if (!found || view->selectedText().compare(QLatin1String(last), Qt::CaseInsensitive) != 0) {
      std::fprintf(stderr, "window_bench: Find did not find %s\n", last);
      return 1;
    }
    seconds = std::min(seconds, s);
    shown = std::min(shown, paint);
    const auto [m, none] = find("no such name");
    if (none) return 1;
    missing = std::min(missing, m);
  }
  std::printf("seconds=%.3f missing=%.3f paint=%.3f lines=%d\n", seconds, missing, shown,
              view->lines() - 1);
  stage = "closing the window";
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  vorandelix::host::GiveBackLargeBlocks();  // as the program does
  QApplication app(argc, argv);
  // A run that waits for something that never comes says so instead of
  // holding up the benchmark.
  QTimer::singleShot(std::chrono::minutes(2), [] {
    std::fflush(stdout);
    std::fprintf(stderr, "window_bench: no end after 2 minutes (%s)\n", stage);
    std::_Exit(1);
  });
  if (argc == 3) {
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("window") || mode == QLatin1String("again") ||
        mode == QLatin1String("append") || mode == QLatin1String("open")) {
      return WindowRun(mode, path);
    }
    if (mode == QLatin1String("bare") || mode == QLatin1String("plain")) return BareRun(mode, path);
    if (mode == QLatin1String("preview")) return PreviewRun(path.toInt());
    if (mode == QLatin1String("find")) return FindRun(path.toInt());
  }
  std::fputs(
      "usage: window_bench window|again|append|open FOLDER | window_bench bare|plain LISTFILE |\n"
      "       window_bench preview|find LINES\n",
      stderr);
  return 2;
}
