// Program start: checks that there is a display, picks the system's
// language, then shows the main window and runs the event loop.
#include <QApplication>
#include <QLocale>

#include <cstdio>

#include "host/Host.h"
#include "host/Player.h"
#include "windows/Language.h"
#include "windows/frmVorandelix.h"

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
  // The windows speak the system's language, where there is a translation.
  const vorandelix::windows::Language language(QLocale::system());

  const auto files = vorandelix::host::MakeFileSystem();
  const auto collator = vorandelix::host::MakeTextCollator();
  const auto volumes = vorandelix::host::MakeVolumes();
  const auto player = vorandelix::host::MakePlayer();
  vorandelix::windows::frmVorandelix window(*files, *collator, *volumes);
  window.SetPlayer(player.get());

  window.show();
  return QApplication::exec();
}
