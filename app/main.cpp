// Program start: checks that there is a display, then shows the main window
// and runs the event loop.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>

#include <cstdio>

#include "host/Host.h"
#include "windows/frmVorandelix.h"

namespace {

// For the program's own tests: when VORANDELIX_TEST_LIST_COPY names a file,
// the list is written there after every New List or Append List, so a test
// that drives the real window by keys can read the list back. Nothing is
// written anywhere else, and nothing at all without the variable.
void CopyListForTests(const vorandelix::windows::frmVorandelix& window,
                      const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(window.rtxList->toPlainText().toUtf8());
  file.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Qt aborts with a long message when it cannot reach a display; a user who
  // started the program from a text console deserves one plain sentence.
  if (!vorandelix::host::DisplayAvailable()) {
    std::fputs(
        "Vorandelix cannot start because there is no graphical display (neither "
        "DISPLAY nor WAYLAND_DISPLAY is set); to run it without one, start it "
        "as: xvfb-run -a vorandelix\n",
        stderr);
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vorandelix"));
  QApplication::setApplicationVersion(QStringLiteral(VORANDELIX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("vorandelix"));

  const auto files = vorandelix::host::MakeFileSystem();
  const auto collator = vorandelix::host::MakeTextCollator();
  const auto volumes = vorandelix::host::MakeVolumes();
  vorandelix::windows::frmVorandelix window(*files, *collator, *volumes);

  const QString listCopy = qEnvironmentVariable("VORANDELIX_TEST_LIST_COPY");
  if (!listCopy.isEmpty()) {
    QObject::connect(&window, &vorandelix::windows::frmVorandelix::ListBuilt, &window,
                     [&window, listCopy] { CopyListForTests(window, listCopy); });
  }

  window.show();
  return QApplication::exec();
}
