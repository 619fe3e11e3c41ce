// The window's share of a New List, for bench/window_bench.sh:
//   window_bench window FOLDER   New List (F5, "All Sub-Folders", "*.jpg") in
//                                the main window opened on FOLDER, timed from
//                                the key press to the list painted
//   window_bench again FOLDER    the same, a second time, replacing the list
//   window_bench bare LISTFILE   the same text put into a bare QPlainTextEdit
//                                with setPlainText and painted
// Each prints "seconds=S lines=N"; run each in its own process so its peak
// memory can be measured on its own.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "host/Host.h"
#include "windows/frmVorandelix.h"

namespace {

// The list area's size in the main window as it first opens.
const QSize kListSize(521, 225);

void Report(double seconds, int lines) {
  std::printf("seconds=%.3f lines=%d\n", seconds, lines);
}

int WindowRun(const QString& folder, bool again) {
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
  window.chkIncludeSubdirectories->setChecked(true);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.cmdProcess->setFocus();
  // A user presses F5 after the window has settled: the folder tree reads
  // the open folder's sub-folders in the background at first.
  QTest::qWait(1000);

  // With "again", a second New List replaces the first one's list, which
  // stays in the undo history.
  for (int run = 0; run < (again ? 2 : 1); ++run) {
    QApplication::setActiveWindow(&window);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(window.cmdProcess, Qt::Key_F5);
    window.rtxList->viewport()->repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (run == (again ? 1 : 0)) Report(seconds, window.rtxList->document()->blockCount() - 1);
  }
  return 0;
}

int BareRun(const QString& listFile) {
  QFile file(listFile);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "window_bench: cannot read %s\n", qPrintable(listFile));
    return 1;
  }
  QPlainTextEdit editor;
  editor.setLineWrapMode(QPlainTextEdit::NoWrap);
  editor.resize(kListSize);
  editor.show();
  if (!QTest::qWaitForWindowExposed(&editor)) return 1;
  const QString text = QString::fromUtf8(file.readAll());
  file.close();

  QElapsedTimer clock;
  clock.start();
  editor.setPlainText(text);
  editor.viewport()->repaint();
  const double seconds = clock.nsecsElapsed() / 1e9;
  Report(seconds, editor.document()->blockCount() - 1);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) return WindowRun(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "again") == 0) return WindowRun(argv[2], true);
  if (argc == 3 && std::strcmp(argv[1], "bare") == 0) return BareRun(argv[2]);
  std::fputs("usage: window_bench window|again FOLDER | window_bench bare LISTFILE\n", stderr);
  return 2;
}
