// Writes small real pictures for the end-to-end test: one per path given,
// JPEG or PNG by the name's extension in any letter case. Each picture has its
// own colour, so a viewer that confuses two files would show it.
//   make_pictures [--size WIDTHxHEIGHT] FILE...   (default 24x16)

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList paths = app.arguments().mid(1);
  int width = 24;
  int height = 16;
  if (paths.size() >= 2 && paths.constFirst() == QLatin1String("--size")) {
    const QStringList size = paths.at(1).split(QLatin1Char('x'));
    width = size.value(0).toInt();
    height = size.value(1).toInt();
    paths = paths.mid(2);
  }
  if (paths.isEmpty() || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: make_pictures [--size WIDTHxHEIGHT] FILE...\n");
    return 2;
  }
  int number = 0;
  for (const QString& path : paths) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const char* format = suffix == "png" ? "PNG"
                         : (suffix == "jpg" || suffix == "jpeg") ? "JPEG"
                                                                  : nullptr;
    if (format == nullptr) {
      std::fprintf(stderr, "make_pictures: %s: not a .jpg, .jpeg or .png name\n",
                   qPrintable(path));
      return 1;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number++ * 47) % 360, 200, 220));
    QPainter(&image).fillRect(width / 6, height / 4, width / 3, height / 2, Qt::white);
    if (!image.save(path, format)) {
      std::fprintf(stderr, "make_pictures: could not write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
