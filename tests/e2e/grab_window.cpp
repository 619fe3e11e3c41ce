// Saves a picture of one window of the X display, in the format its name
// ends in, or prints the colour of one of its pixels as "R G B":
//   grab_window WINDOW-ID FILE.png|FILE.ppm
//   grab_window WINDOW-ID --pixel X Y
// Used by the screenshot script and kept beside the key-driven test, which
// runs the program under the same kind of display.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

namespace {

constexpr char kUsage[] = "usage: grab_window WINDOW-ID FILE.png|FILE.ppm\n"
                          "       grab_window WINDOW-ID --pixel X Y\n";

bool ReadNumber(const char* text, qulonglong& number) {
  bool ok = false;
  number = QString::fromLocal8Bit(text).toULongLong(&ok, 0);
  if (!ok) std::fprintf(stderr, "grab_window: \"%s\" is not a number\n", text);
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool pixel = argc == 5 && qstrcmp(argv[2], "--pixel") == 0;
  if (argc != 3 && !pixel) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  QGuiApplication app(argc, argv);
  qulonglong window = 0, x = 0, y = 0;
  if (!ReadNumber(argv[1], window) || (pixel && (!ReadNumber(argv[3], x) || !ReadNumber(argv[4], y)))) {
    return 2;
  }
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(window));
  if (pixel) {
    const QImage image = picture.toImage();
    if (!image.valid(static_cast<int>(x), static_cast<int>(y))) {
      std::fprintf(stderr, "grab_window: window %s has no pixel at %llu %llu\n", argv[1], x, y);
      return 1;
    }
    const QColor colour = image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    std::printf("%d %d %d\n", colour.red(), colour.green(), colour.blue());
    return 0;
  }
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "grab_window: could not save window %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
