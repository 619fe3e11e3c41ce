// Program start: checks that there is a display, picks the system's
// language, then shows the main window, on the folder named on the command
// line if there is one, and runs the event loop.
#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/LargeMemory.h"
#include "host/Opener.h"
#include "host/Player.h"
#include "windows/Application.h"
#include "windows/Language.h"
#include "windows/frmVorandelix.h"

namespace {

int Run(int argc, char* argv[]) {
  vorandelix::host::GiveBackLargeBlocks();
  vorandelix::windows::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vorandelix"));
  QApplication::setApplicationVersion(QStringLiteral(VORANDELIX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("vorandelix"));
  // The windows speak the system's language, where there is a translation.
  const vorandelix::windows::Language language(QLocale::system());

  const auto files = vorandelix::host::MakeFileSystem();
  const auto collator = vorandelix::host::MakeTextCollator();
  const auto volumes = vorandelix::host::MakeVolumes();
  const auto player = vorandelix::host::MakePlayer();
  vorandelix::windows::frmVorandelix window(*files, *collator, *volumes);
  window.SetPlayer(player.get());
  const auto opener = vorandelix::host::MakeFileOpener();
  window.SetOpener(opener.get());
  window.SetPictureDates(vorandelix::host::MakePictureDates());

  // A folder named on the command line is the one to list, whatever the
  // last run left open.
  const std::vector<std::string> arguments = vorandelix::host::ProgramArguments(argc, argv);
  QString folder;
  if (!arguments.empty()) {
    const std::string full = vorandelix::host::FullPath(arguments.front());
    folder = QDir::fromNativeSeparators(QString::fromUtf8(full.data(),
                                                          static_cast<qsizetype>(full.size())));
  }
  window.RememberSettings(folder);
  window.show();
  return QApplication::exec();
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
  // Too little memory to start at all (a tight limit): a plain sentence
  // rather than an abort.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("Vorandelix cannot start: there is not enough memory.\n", stderr);
    return 1;
  }
}
