// The preview beside the list, on the offscreen platform: a coloured
// picture shown at the size of the pane and turned by its orientation tag,
// the latest line winning over the ones asked before, the reasons a line
// shows no picture, a file on a share that does not answer holding neither
// the next line nor the pane's end; and a double-click on a line opening
// its file.

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <memory>
#include <vector>

#include "WindowTestRunner.h"
#include "FakeHost.h"
#include "host/Host.h"
#include "host/Opener.h"
#include "support/TreeBuilder.h"
#include "windows/ListLines.h"
#include "windows/ListView.h"
#include "windows/PreviewPane.h"

using vorandelix::host::FileSystem;
using vorandelix::testing::HangingShare;
using vorandelix::windows::CaretLineText;
using vorandelix::windows::ListView;
using vorandelix::windows::PreviewPane;
using Reason = vorandelix::windows::PreviewPane::Reason;

Q_DECLARE_METATYPE(Reason)

namespace {

const QColor kRed(220, 20, 20);
const QColor kBlue(20, 20, 220);

// A picture whose left half is red and right half blue.
QImage HalfAndHalf(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kBlue);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, kRed);
  }
  return image;
}

// The picture as a JPEG whose orientation tag (EXIF, 0x0112) says `orientation`.
QByteArray JpegWithOrientation(const QImage& image, quint16 orientation) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(95);
  writer.write(image);
  // APP1 "Exif": a little-endian TIFF header and one IFD with one entry.
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  const char ifd[] = {1, 0,                       // one entry
                      0x12, 0x01, 3, 0, 1, 0, 0, 0,  // orientation, SHORT, 1 value
                      static_cast<char>(orientation), 0, 0, 0,
                      0, 0, 0, 0};  // no next IFD
  tiff.append(ifd, sizeof ifd);
  QByteArray app1("Exif\0\0", 6);
  app1.append(tiff);
  const int length = app1.size() + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
  segment.append(app1);
  jpeg.insert(2, segment);  // right after the start of image
  return jpeg;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool Near(QColor a, QColor b) {
  return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
         qAbs(a.blue() - b.blue()) < 40;
}

// The pane on its own window, its picture area `box` (the pane's margins
// and frame around it).
struct Pane {
  Pane(FileSystem& files, QSize box) : pane(files) {
    pane.resize(box + QSize(12, 12) + QSize(2 * pane.frameWidth(), 2 * pane.frameWidth()));
    pane.show();
  }
  // Asks for `line` and waits until a result is on screen.
  bool Show(const QString& line) {
    QSignalSpy shown(&pane, &PreviewPane::Shown);
    pane.ShowLine(line);
    return shown.count() > 0 || shown.wait(5000);
  }
  QLabel* Label(const char* name) const { return pane.findChild<QLabel*>(QLatin1String(name)); }
  PreviewPane pane;
};

// Takes the place of the system's program for files.
// An opener that answers as it is told, and remembers what it was asked.
class AnsweringOpener final : public vorandelix::host::FileOpener {
 public:
  explicit AnsweringOpener(vorandelix::host::OpenAnswer answer) : answer_(answer) {}
  std::future<vorandelix::host::OpenAnswer> Open(const std::string& file) override {
    asked.push_back(file);
    std::promise<vorandelix::host::OpenAnswer> answer;
    answer.set_value(answer_);
    return answer.get_future();
  }
  std::vector<std::string> asked;

 private:
  vorandelix::host::OpenAnswer answer_;
};

class UrlCatcher : public QObject {
  Q_OBJECT

 public slots:
  void Open(const QUrl& url) { opened << url; }

 public:
  QList<QUrl> opened;
};

}  // namespace

class PreviewTests : public QObject {
  Q_OBJECT

 private slots:
  void ColouredPictureShowsAtTheSizeOfThePane() {
    const QString path = InFolder(QStringLiteral("colours.png"));
    QVERIFY(HalfAndHalf(800, 600).save(path));
    Pane pane(*files_, QSize(200, 200));
    QVERIFY(pane.Show(path));
    QCOMPARE(pane.pane.ShownReason(), Reason::None);
    const QImage shown = pane.pane.ShownPicture();
    // Decoded at the size shown, its shape kept.
    QCOMPARE(shown.size() / shown.devicePixelRatio(), QSize(200, 150));
    // On the screen: red on the left, blue on the right, no text.
    const QImage screen = pane.pane.grab().toImage();
    const QPoint middle = pane.pane.rect().center();
    QVERIFY(Near(screen.pixelColor(middle - QPoint(50, 0)), kRed));
    QVERIFY(Near(screen.pixelColor(middle + QPoint(50, 0)), kBlue));
    QVERIFY(!pane.Label("lblFileName")->isVisible());
    QVERIFY(!pane.Label("lblNoPicture")->isVisible());
  }

  void APictureSmallerThanThePaneIsNotEnlarged() {
    const QString path = InFolder(QStringLiteral("small.png"));
    QVERIFY(HalfAndHalf(40, 30).save(path));
    Pane pane(*files_, QSize(200, 200));
    QVERIFY(pane.Show(path));
    QCOMPARE(pane.pane.ShownPicture().size(), QSize(40, 30));
  }

  // The camera held upright: the tag says the stored picture is to be turned
  // a quarter clockwise, so its red left half ends up on top. It is decoded
  // to fit the pane once turned: 400 x 200 stored is 200 x 400 shown, which
  // fits a 300 x 150 area as 75 x 150.
  void TheOrientationTagTurnsThePicture() {
    const QString path = InFolder(QStringLiteral("upright.jpg"));
    QVERIFY(Write(path, JpegWithOrientation(HalfAndHalf(400, 200), 6)));
    Pane pane(*files_, QSize(300, 150));
    QVERIFY(pane.Show(path));
    const QImage shown = pane.pane.ShownPicture();
    QCOMPARE(shown.size() / shown.devicePixelRatio(), QSize(75, 150));
    QVERIFY(Near(shown.pixelColor(37, 20), kRed));
    QVERIFY(Near(shown.pixelColor(37, 130), kBlue));
  }

  // Lines asked for while a picture is decoded: the one asked for last is
  // shown, and nothing before it flashes by.
  void TheLatestLineWins() {
    QStringList paths;
    for (const char* name : {"first.png", "second.png", "third.png"}) {
      paths << InFolder(QLatin1String(name));
      QVERIFY(HalfAndHalf(1600, 1200).save(paths.last()));
    }
    Pane pane(*files_, QSize(200, 200));
    QSignalSpy shown(&pane.pane, &PreviewPane::Shown);
    for (const QString& path : paths) pane.pane.ShowLine(path);
    QVERIFY(shown.wait(5000));
    // Nothing else can come once the pane has no read left.
    QTRY_VERIFY(pane.pane.Idle());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), paths.last());
    QCOMPARE(pane.pane.ShownLine(), paths.last());
    QVERIFY(!pane.pane.ShownPicture().isNull());

    // Back to a line asked for before, then to an empty line: nothing shown.
    QVERIFY(pane.Show(paths.first()));
    QCOMPARE(pane.pane.ShownLine(), paths.first());
    QVERIFY(pane.Show(QString()));
    QVERIFY(pane.pane.ShownPicture().isNull());
    QVERIFY(!pane.Label("lblPicture")->isVisible());
    QVERIFY(!pane.Label("lblNoPicture")->isVisible());
  }

  void LinesWithoutAPicture_data() {
    QTest::addColumn<QString>("name");       // made in the test's folder, unless empty
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("line");       // what the list line says, %1 the folder
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("shownName");

    const QByteArray junk("this is not what the name says it is\n");
    QTest::newRow("video") << "clip.mp4" << junk << "%1/clip.mp4" << Reason::Video << "clip.mp4";
    QTest::newRow("sound") << "song.MP3" << junk << "%1/song.MP3" << Reason::Sound << "song.MP3";
    QTest::newRow("missing file") << "" << QByteArray() << "%1/gone.jpg" << Reason::Missing
                                  << "gone.jpg";
    QTest::newRow("folder") << "" << QByteArray() << "%1" << Reason::Folder << "";
    QTest::newRow("damaged picture")
        << "broken.jpg" << junk << "%1/broken.jpg" << Reason::Damaged << "broken.jpg";
    // The start of a JPEG, and then nothing a decoder can use.
    QTest::newRow("damaged after its header")
        << "cut.jpg" << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00 and then junk", 25)
        << "%1/cut.jpg" << Reason::Damaged << "cut.jpg";
    QTest::newRow("picture format not shown")
        << "photo.heic" << junk << "%1/photo.heic" << Reason::Unsupported << "photo.heic";
    QTest::newRow("other file") << "notes.txt" << junk << "%1/notes.txt" << Reason::NotAPicture
                                << "notes.txt";
    // A good picture, followed by nothing up to one byte over the limit (the
    // file is sparse: the disk holds next to nothing of it).
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    HalfAndHalf(8, 8).save(&pngBuffer, "png");
    QTest::newRow("picture too large")
        << "huge.png" << png << "%1/huge.png" << Reason::TooLarge << "huge.png";
    // Not a file to read: a pipe whose reader would wait for a writer.
    QTest::newRow("pipe") << "" << QByteArray() << "%1/pipe.jpg" << Reason::NotAPicture
                          << "pipe.jpg";
    QTest::newRow("text that is no path") << "" << QByteArray() << "holiday pictures"
                                          << Reason::NotAPath << "holiday pictures";
    QTest::newRow("relative path") << "" << QByteArray() << "photos/a.jpg" << Reason::NotAPath
                                   << "photos/a.jpg";
    // Root reads every file; the case needs a user who cannot.
    if (::geteuid() != 0) {
      QTest::newRow("unreadable") << "locked.jpg" << junk << "%1/locked.jpg"
                                  << Reason::Unreadable << "locked.jpg";
    }
  }

  void LinesWithoutAPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    QFETCH(Reason, reason);
    QFETCH(QString, shownName);
    if (!name.isEmpty()) {
      const QString path = InFolder(name);
      QVERIFY(Write(path, content));
      if (reason == Reason::Unreadable) QFile::setPermissions(path, QFileDevice::WriteOwner);
      if (reason == Reason::TooLarge) {
        QVERIFY(QFile::resize(path, PreviewPane::kMaxPictureBytes + 1));
      }
    }
    line.replace(QLatin1String("%1"), Folder());
    if (QTest::currentDataTag() == QByteArray("pipe")) {
      QVERIFY(::mkfifo(line.toLocal8Bit().constData(), 0600) == 0 || errno == EEXIST);
    }
    if (shownName.isEmpty()) shownName = QFileInfo(line).fileName();

    Pane pane(*files_, QSize(200, 200));
    QVERIFY(pane.Show(line));
    QCOMPARE(pane.pane.ShownReason(), reason);
    QVERIFY(pane.pane.ShownPicture().isNull());
    // The name and why, and nothing else.
    QCOMPARE(pane.Label("lblFileName")->text(), shownName);
    QCOMPARE(pane.Label("lblNoPicture")->text(), PreviewPane::ReasonWords(reason));
    QVERIFY(!PreviewPane::ReasonWords(reason).isEmpty());
    QVERIFY(pane.Label("lblFileName")->isVisible());
    QVERIFY(pane.Label("lblNoPicture")->isVisible());
    QVERIFY(!pane.Label("lblPicture")->isVisible());
  }

  // The preview follows the caret through the list, and a line edited in
  // place: only the caret's line is read.
  void ThePreviewFollowsTheCaret() {
    const QString picture = InFolder(QStringLiteral("colours.png"));
    QVERIFY(HalfAndHalf(80, 60).save(picture));
    const QString missing = InFolder(QStringLiteral("gone.png"));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* list = new ListView(&window);
    auto* preview = new PreviewPane(*files_, &window);
    layout->addWidget(list);
    layout->addWidget(preview);
    vorandelix::windows::FollowCaret(*list, *preview);
    list->ReplaceAll((picture + QLatin1Char('\n') + missing + QLatin1Char('\n')).toStdString());
    window.resize(600, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    list->setFocus();
    // A result for the line (on a slow machine, the pane may say for a
    // moment that it waits for the file).
    const auto shownFor = [preview](const QString& line) {
      return preview->ShownLine() == line && preview->ShownReason() != Reason::Waiting;
    };
    QTRY_VERIFY(shownFor(picture));
    QVERIFY(!preview->ShownPicture().isNull());
    QCOMPARE(CaretLineText(*list), picture);

    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(shownFor(missing));
    QCOMPARE(preview->ShownReason(), Reason::Missing);

    // Mending the line: "gone.png" becomes "colours.png".
    QTest::keyClick(list, Qt::Key_End);
    for (int i = 0; i < 8; ++i) QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClicks(list, QStringLiteral("colours.png"));
    QTRY_VERIFY(shownFor(picture));
    QVERIFY(!preview->ShownPicture().isNull());

    QTest::keyClick(list, Qt::Key_Down);  // the empty line after the last
    QTRY_VERIFY(preview->ShownLine().isEmpty());
  }

  // --- Files that do not answer ---

  // A file on a share that does not answer: after a moment the pane says
  // that it waits for it (no result yet), and shows the picture once the
  // share answers.
  void AFileThatDoesNotAnswerIsWaitedFor() {
    const QString path = InFolder(QStringLiteral("slow.png"));
    QVERIFY(HalfAndHalf(80, 60).save(path));
    HangingShare share(vorandelix::host::MakeFileSystem(false));
    share.Hang(path.toStdString());
    Pane pane(share, QSize(200, 200));
    QSignalSpy shown(&pane.pane, &PreviewPane::Shown);
    pane.pane.ShowLine(path);
    QTRY_COMPARE(share.Hung(), 1);
    QTRY_COMPARE(pane.pane.ShownReason(), Reason::Waiting);
    QCOMPARE(pane.pane.ShownLine(), path);
    QCOMPARE(pane.Label("lblFileName")->text(), QStringLiteral("slow.png"));
    QCOMPARE(pane.Label("lblNoPicture")->text(), PreviewPane::ReasonWords(Reason::Waiting));
    QVERIFY(pane.Label("lblNoPicture")->isVisible());
    QCOMPARE(shown.count(), 0);
    // A new size asks for the same file again: it is not read a second time
    // beside the read that does not answer, which would answer no sooner.
    const std::int64_t polls = pane.pane.Polls();
    pane.pane.resize(pane.pane.size() + QSize(40, 40));
    // The pane has looked again past the moment, when it would start it.
    QTRY_VERIFY(pane.pane.Polls() >= polls + 2);
    QCOMPARE(share.JobsGiven(), 1);

    share.Release();
    QVERIFY(shown.wait(5000));
    QCOMPARE(shown.at(0).at(0).toString(), path);
    QCOMPARE(pane.pane.ShownReason(), Reason::None);
    QCOMPARE(pane.pane.ShownPicture().size(), QSize(80, 60));
    QVERIFY(!share.LimitReached());
  }

  // While the file of one line does not answer, the next line asked for is
  // read beside it and shown without waiting for it; when the first answers
  // at last, its result is dropped. The same holds for a line typed in
  // place, whose first letters named a file on the share.
  void ANewLineIsNotHeldByAFileThatDoesNotAnswer_data() {
    QTest::addColumn<QString>("hung");  // in the test's folder
    QTest::addColumn<QString>("good");
    QTest::newRow("the next line") << "hung.png"
                                   << "good.png";
    QTest::newRow("a line typed on") << "go"
                                     << "good.png";
  }
  void ANewLineIsNotHeldByAFileThatDoesNotAnswer() {
    QFETCH(QString, hung);
    QFETCH(QString, good);
    const QString hungPath = InFolder(hung);
    const QString goodPath = InFolder(good);
    QVERIFY(HalfAndHalf(80, 60).save(hungPath, "png"));
    QVERIFY(HalfAndHalf(40, 30).save(goodPath));
    HangingShare share(vorandelix::host::MakeFileSystem(false));
    share.Hang(hungPath.toStdString());
    {
      Pane pane(share, QSize(200, 200));
      QSignalSpy shown(&pane.pane, &PreviewPane::Shown);
      pane.pane.ShowLine(hungPath);
      QTRY_COMPARE(share.Hung(), 1);
      QVERIFY(pane.Show(goodPath));
      QCOMPARE(pane.pane.ShownLine(), goodPath);
      QCOMPARE(pane.pane.ShownPicture().size(), QSize(40, 30));

      share.Release();
      QTRY_COMPARE(share.JobsBack(), share.JobsGiven());
      // Had the pane kept the read that came back, it would look at it.
      QTRY_VERIFY(pane.pane.Idle());
      QCoreApplication::sendPostedEvents();
      QCOMPARE(pane.pane.ShownLine(), goodPath);
      QCOMPARE(pane.pane.ShownPicture().size(), QSize(40, 30));
      QCOMPARE(shown.count(), 1);
      QCOMPARE(shown.at(0).at(0).toString(), goodPath);
    }
    QVERIFY(!share.LimitReached());
  }

  // The pane goes (the program ends) while a file does not answer: it does
  // not wait for the read, and the read, when it comes back, touches
  // nothing of the pane's.
  void ThePaneGoesWithoutWaitingForAFileThatDoesNotAnswer() {
    const QString path = InFolder(QStringLiteral("hung.png"));
    QVERIFY(HalfAndHalf(80, 60).save(path));
    HangingShare share(vorandelix::host::MakeFileSystem(false));
    share.Hang(path.toStdString());
    auto pane = std::make_unique<Pane>(share, QSize(200, 200));
    pane->pane.ShowLine(path);
    QTRY_COMPARE(share.Hung(), 1);
    pane.reset();
    QVERIFY(!share.LimitReached());
    QCOMPARE(share.Hung(), 1);

    share.Release();
    QTRY_COMPARE(share.JobsBack(), 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // A double-click on a line opens its file in the system's program for
  // it; a line that names no file says so and opens nothing. (The editor's
  // double-click itself is the real-window tests' part: offscreen, the
  // test's clicks come too far apart in its clock to make one.) Whether the
  // line names a file is asked on a reader: a file that does not answer
  // holds nothing up (its stat held the keys for 13 s), and a later
  // double-click goes ahead of it. A file of a kind no program opens says
  // so; it used to say nothing.
  void DoubleClickOpensTheLinesFile() {
    const QString picture = InFolder(QStringLiteral("colours.png"));
    QVERIFY(HalfAndHalf(8, 8).save(picture));
    const QString odd = InFolder(QStringLiteral("notes.odd"));
    QVERIFY(QFile(odd).open(QIODevice::WriteOnly));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    HangingShare files(vorandelix::host::MakeFileSystem(false));
    files.Hang(InFolder(QStringLiteral("hung.png")).toStdString());
    ListView list;
    QStringList told;
    auto* opener = new vorandelix::windows::DoubleClickOpener(
        list, &list, files, [&](const QString& words) { told << words; });
    list.ReplaceAll(("some notes\n" + picture + "\n" + InFolder("gone.png") + "\n" + Folder() +
                     "\n" + InFolder("hung.png") + "\n" + odd + "\n")
                        .toStdString());
    emit list.SCN_DOUBLECLICK(0, 1, 0);
    QTRY_COMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(picture)});
    QVERIFY(told.isEmpty());

    qsizetype answers = 0;
    for (int line : {2, 0, 3}) {
      emit list.SCN_DOUBLECLICK(0, line, 0);
      ++answers;
      QTRY_COMPARE(told.size(), answers);
    }
    QCOMPARE(catcher.opened.size(), 1);
    QVERIFY(told.at(0).contains(QLatin1String("gone.png")));
    QVERIFY(told.at(1).contains(QLatin1String("some notes")));
    QVERIFY(told.at(2).contains(Folder()));  // a folder is not a file to open

    // The file that does not answer, then the picture: the picture opens.
    emit list.SCN_DOUBLECLICK(0, 4, 0);
    emit list.SCN_DOUBLECLICK(0, 1, 0);
    QTRY_COMPARE(catcher.opened.size(), 2);
    // When it answers at last, nothing comes of it.
    files.Release();
    QTRY_COMPARE(files.JobsBack(), files.JobsGiven());
    QTRY_VERIFY(!opener->Waiting());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(told.size(), 3);

    // A kind of file the system has no program for.
    AnsweringOpener none(vorandelix::host::OpenAnswer::NoProgram);
    opener->SetOpener(&none);
    emit list.SCN_DOUBLECLICK(0, 5, 0);
    QTRY_COMPARE(told.size(), 4);
    QCOMPARE(none.asked, std::vector<std::string>{odd.toStdString()});
    QVERIFY2(told.at(3).startsWith(QLatin1String("No program on this system opens \"notes.odd\"")),
             qPrintable(told.at(3)));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

 private:
  // The test's folder, and a name in it.
  QString Folder() const { return QString::fromStdString(folder_.Root()); }
  QString InFolder(const QString& name) const {
    return QString::fromStdString(folder_.Path(name.toStdString()));
  }

  vorandelix::testing::TreeBuilder folder_;
  // The system's file system, reading on readers for callers as the
  // program's does.
  std::unique_ptr<FileSystem> files_ = vorandelix::host::MakeFileSystem();
};

VORANDELIX_WINDOW_TESTS(PreviewTests)
#include "PreviewTests.moc"
