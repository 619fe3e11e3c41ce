// Program start: checks that there is a display, then shows the main window
// and runs the event loop.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "host/linux/IcuCollator.h"
#include "host/linux/MountedVolumes.h"
#include "host/linux/PosixFileSystem.h"
#include "windows/frmVorandelix.h"

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Qt aborts with a long message when it cannot reach a display; a user who
// started the program from a text console deserves one plain sentence.
bool DisplayAvailable() {
  return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!DisplayAvailable()) {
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

  vorandelix::host::PosixFileSystem files;
  vorandelix::host::IcuCollator collator(vorandelix::host::IcuCollator::SystemLocale());
  vorandelix::host::MountedVolumes volumes;
  vorandelix::windows::frmVorandelix window(files, collator, volumes);

  window.show();
  return QApplication::exec();
}
