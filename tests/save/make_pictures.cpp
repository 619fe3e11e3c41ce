// Writes small real pictures for the end-to-end test: one per path given,
// JPEG or PNG by the name's extension in any letter case. Each picture has its
// own colour, so a viewer that confuses two files would show it.

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList paths = app.arguments().mid(1);
  if (paths.isEmpty()) {
    std::fprintf(stderr, "usage: make_pictures FILE...\n");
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
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number++ * 47) % 360, 200, 220));
    QPainter(&image).fillRect(4, 4, 8, 8, Qt::white);
    if (!image.save(path, format)) {
      std::fprintf(stderr, "make_pictures: could not write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
