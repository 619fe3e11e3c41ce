// Saves a picture of one window of the X display, in the format its name
// ends in (PNG to look at, PPM to read pixels from):
//   grab_window WINDOW-ID FILE.png|FILE.ppm
// Used by the screenshot script and kept beside the key-driven test, which
// runs the program under the same kind of display.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("usage: grab_window WINDOW-ID FILE.png|FILE.ppm\n", stderr);
    return 2;
  }
  QGuiApplication app(argc, argv);
  bool ok = false;
  const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
  if (!ok) {
    std::fprintf(stderr, "grab_window: \"%s\" is not a window id\n", argv[1]);
    return 2;
  }
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "grab_window: could not save window %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
