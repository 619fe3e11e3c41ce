#include "windows/PreviewPane.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "host/Errand.h"
#include "windows/ListLines.h"

namespace vorandelix::windows {
namespace {

QString WithoutLineEnd(QString line) {
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

// The size a picture of `size` (as stored) is decoded at to fit in `box`,
// when it is shown turned by `transformation`: never larger than it is.
QSize DecodedSize(QSize size, QSize box, QImageIOHandler::Transformations transformation) {
  const bool turned = transformation & QImageIOHandler::TransformationRotate90;
  if (turned) box.transpose();
  if (size.width() <= box.width() && size.height() <= box.height()) return size;
  return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// How often the window's thread looks whether a read is done.
constexpr std::chrono::milliseconds kPollEvery{10};
// ... and once it has taken longer than a moment.
constexpr std::chrono::milliseconds kPollWhileWaiting{50};
// What is read of a file before it is known to be a picture: more than any
// format's header, and enough to tell a video or a sound by its content.
constexpr qint64 kHeadBytes = 64 * 1024;
// What is read of a picture at once; between two reads the reader looks
// whether the picture is still wanted.
constexpr qint64 kChunkBytes = 4 * 1024 * 1024;

// A reader of the picture in `buffer`, or null when there is none: its
// format is told by its content, or for the formats that cannot be told
// that way, by the file's `suffix`.
std::unique_ptr<QImageReader> ReaderFor(QBuffer& buffer, const QByteArray& suffix) {
  auto reader = std::make_unique<QImageReader>(&buffer);
  if (reader->canRead()) return reader;
  if (suffix.isEmpty() || !QImageReader::supportedImageFormats().contains(suffix)) return nullptr;
  buffer.seek(0);
  reader = std::make_unique<QImageReader>(&buffer, suffix);
  if (reader->canRead()) return reader;
  return nullptr;
}

}  // namespace

PreviewPane::PreviewPane(host::FileSystem& files, QWidget* parent) : QFrame(parent), files_(files) {
  setObjectName(QStringLiteral("frmPreview"));
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setMinimumWidth(0);

  lblPicture_ = new QLabel(this);
  lblPicture_->setObjectName(QStringLiteral("lblPicture"));
  lblPicture_->setAlignment(Qt::AlignCenter);
  // The picture follows the pane's size, never the other way round.
  lblPicture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  lblFileName_ = new QLabel(this);
  lblFileName_->setObjectName(QStringLiteral("lblFileName"));
  lblFileName_->setAlignment(Qt::AlignCenter);
  lblFileName_->setWordWrap(true);
  lblFileName_->setTextFormat(Qt::PlainText);
  lblFileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = lblFileName_->font();
  bold.setBold(true);
  lblFileName_->setFont(bold);
  lblNoPicture_ = new QLabel(this);
  lblNoPicture_->setObjectName(QStringLiteral("lblNoPicture"));
  lblNoPicture_->setAlignment(Qt::AlignCenter);
  lblNoPicture_->setWordWrap(true);
  lblNoPicture_->setTextFormat(Qt::PlainText);
  for (QLabel* text : {lblFileName_, lblNoPicture_}) {
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->hide();
  }

  // Either the picture, filling the pane, or the name and why there is no
  // picture, in the middle of it.
  auto* words = new QWidget(this);
  auto* wordsLayout = new QVBoxLayout(words);
  wordsLayout->setContentsMargins(0, 0, 0, 0);
  wordsLayout->addStretch(1);
  wordsLayout->addWidget(lblFileName_);
  wordsLayout->addWidget(lblNoPicture_);
  wordsLayout->addStretch(1);
  pages_ = new QStackedLayout(this);
  pages_->setContentsMargins(6, 6, 6, 6);
  pages_->addWidget(lblPicture_);
  pages_->addWidget(words);
  pages_->setCurrentWidget(words);

  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &PreviewPane::Poll);
}

PreviewPane::~PreviewPane() {
  // A read under way is not waited for: its reader may wait in the kernel
  // for as long as a hung share likes. It owns everything it touches, and
  // its result goes nowhere.
  Drop();
}

QString PreviewPane::ReasonWords(Reason reason) {
  switch (reason) {
    case Reason::None:
      return {};
    case Reason::NotAPath:
      return tr("This line is not the full path of a file.");
    case Reason::Missing:
      return tr("There is no such file.");
    case Reason::Folder:
      return tr("This is a folder, not a file.");
    case Reason::Unreadable:
      return tr("The file cannot be read.");
    case Reason::Video:
      return tr("A video: videos are not previewed.");
    case Reason::Sound:
      return tr("A sound file: it has no picture.");
    case Reason::Unsupported:
      return tr("A picture in a format that cannot be shown here.");
    case Reason::Damaged:
      return tr("The picture is damaged or incomplete.");
    case Reason::NotAPicture:
      return tr("This file is not a picture.");
    case Reason::TooLarge:
      return tr("The picture is too large to preview.");
    case Reason::Waiting:
      return tr("Waiting for the file to answer…");
  }
  return {};
}

void PreviewPane::ShowLine(const QString& line) {
  const QString name = WithoutLineEnd(line);
  if (name == wanted_) return;
  wanted_ = name;
  if (name.isEmpty()) {
    pending_.reset();
    Drop();
    Display(name, {}, Reason::None);
    return;
  }
  Ask();
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A picture shown is decoded again for the new size; a reason needs no
  // new decode.
  if (!wanted_.isEmpty() &&
      (shownLine_ != wanted_ || !shownPicture_.isNull() || pending_ || reading_)) {
    Ask();
  }
}

void PreviewPane::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (!wanted_.isEmpty() && (shownLine_ != wanted_ || shownReason_ == Reason::Waiting)) Ask();
}

void PreviewPane::Ask() {
  // A pane closed by its splitter, or not yet on screen, reads nothing; it
  // asks again when it is shown.
  const QSize box = contentsRect().marginsRemoved(pages_->contentsMargins()).size();
  if (!isVisible() || box.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const Request request{wanted_, (QSizeF(box) * ratio).toSize(), ratio};
  if (reading_ ? reading_->request == request : shownLine_ == wanted_ && shownBox_ == request.box) {
    pending_.reset();
    return;
  }
  pending_ = request;
  // A read under way that has not taken long most likely answers soon: the
  // poll starts the next one then.
  if (!reading_ || LeaveBehind()) StartNext();
}

bool PreviewPane::LeaveBehind() const {
  // Another read of the same file would not answer any sooner.
  return reading_ && pending_ && pending_->line != reading_->request.line &&
         std::chrono::steady_clock::now() - reading_->started >= kMoment;
}

void PreviewPane::StartNext() {
  if (!pending_) return;
  Drop();
  const Request request = *pending_;
  pending_.reset();
  auto dropped = std::make_shared<std::atomic<bool>>(false);
  std::future<Result> answer;
  try {
    // The job owns copies of what it needs; nothing of the pane.
    answer = host::Errand(files_, [request, dropped](host::FileSystem& files) {
      return Look(files, request, *dropped);
    });
  } catch (const std::exception&) {
    // No memory, or no thread to be had: the file is not read.
    if (request.line == wanted_) Display(request.line, {}, Reason::Unreadable);
    return;
  }
  reading_ = Read{request, std::move(answer), std::move(dropped), std::chrono::steady_clock::now()};
  poll_->start(kPollEvery);
  // A file system without readers of its own has answered already.
  Poll();
}

void PreviewPane::Drop() {
  if (!reading_) return;
  reading_->dropped->store(true);
  reading_.reset();
}

void PreviewPane::Poll() {
  ++polls_;
  if (!reading_) {
    poll_->stop();
    return;
  }
  if (reading_->answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    Result result;
    try {
      result = reading_->answer.get();
    } catch (...) {
      // Out of memory on the reader.
      result = {reading_->request, {}, Reason::Unreadable};
    }
    reading_.reset();
    if (result.request.line == wanted_) {
      shownBox_ = result.request.box;
      Display(result.request.line, result.picture, result.reason);
    }
    StartNext();
    if (!reading_) poll_->stop();
    return;
  }
  if (std::chrono::steady_clock::now() - reading_->started < kMoment) return;
  if (LeaveBehind()) {
    // Another line is asked for: it is read beside the file that does not
    // answer, whose result is dropped when it comes.
    StartNext();
    return;
  }
  // A file that does not answer may take many seconds: the window's thread
  // looks less often meanwhile.
  if (poll_->interval() != kPollWhileWaiting.count()) poll_->setInterval(kPollWhileWaiting);
  if (reading_->request.line == wanted_ && shownLine_ != wanted_) {
    // A picture of the line already shown (at another size) stays.
    Display(wanted_, {}, Reason::Waiting);
  }
}

void PreviewPane::Display(const QString& line, const QImage& picture, Reason reason) {
  shownLine_ = line;
  shownPicture_ = picture;
  shownReason_ = reason;
  if (!picture.isNull()) {
    lblPicture_->setPixmap(QPixmap::fromImage(picture));
    pages_->setCurrentWidget(lblPicture_);
  } else {
    lblPicture_->clear();
    pages_->setCurrentIndex(1);
    const bool any = reason != Reason::None;
    const QString name = QFileInfo(line).fileName();
    lblFileName_->setText(reason == Reason::NotAPath || name.isEmpty() ? line : name);
    lblNoPicture_->setText(ReasonWords(reason));
    lblFileName_->setVisible(any);
    lblNoPicture_->setVisible(any);
  }
  setToolTip(line);
  if (reason != Reason::Waiting) emit Shown(line);
}

PreviewPane::Result PreviewPane::Look(host::FileSystem& files, const Request& request,
                                      const std::atomic<bool>& dropped) {
  Result result{request, {}, Reason::None};
  const auto because = [&result](Reason reason) {
    result.reason = reason;
    return result;
  };
  const QString& line = request.line;
  if (!QDir::isAbsolutePath(line)) return because(Reason::NotAPath);
  const host::Attributes attributes = files.QueryAttributes(line.toStdString());
  if (!attributes.exists) {
    const std::error_code& error = attributes.error;
    const bool missing = !error || error == std::errc::no_such_file_or_directory ||
                         error == std::errc::not_a_directory;
    return because(missing ? Reason::Missing : Reason::Unreadable);
  }
  if (attributes.isFolder) return because(Reason::Folder);
  // Only a regular file is read: reading a pipe or a device could wait for
  // ever.
  const QFileInfo info(line);
  if (!info.isFile()) return because(Reason::NotAPicture);
  if (dropped) return result;

  QFile file(line);
  if (!file.open(QIODevice::ReadOnly)) return because(Reason::Unreadable);
  QByteArray bytes = file.read(kHeadBytes);
  if (file.error() != QFileDevice::NoError) return because(Reason::Unreadable);
  const QByteArray suffix = info.suffix().toLower().toLatin1();
  {
    QBuffer head(&bytes);
    head.open(QIODevice::ReadOnly);
    if (!ReaderFor(head, suffix)) {
      const QMimeDatabase types;
      const QString name = types.mimeTypeForFileNameAndData(info.fileName(), bytes).name();
      if (name.startsWith(QLatin1String("video/"))) return because(Reason::Video);
      if (name.startsWith(QLatin1String("audio/"))) return because(Reason::Sound);
      if (name.startsWith(QLatin1String("image/")) ||
          types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension)
              .name()
              .startsWith(QLatin1String("image/"))) {
        // A picture by its name: one whose format can be read is damaged.
        return because(QImageReader::supportedImageFormats().contains(suffix)
                           ? Reason::Damaged
                           : Reason::Unsupported);
      }
      return because(Reason::NotAPicture);
    }
  }

  // The whole picture, up to the limit, a chunk at a time.
  if (info.size() > kMaxPictureBytes) return because(Reason::TooLarge);
  bytes.reserve(qMax<qint64>(info.size(), bytes.size()));
  for (;;) {
    if (dropped) return result;
    const QByteArray chunk = file.read(qMin(kChunkBytes, kMaxPictureBytes + 1 - bytes.size()));
    if (file.error() != QFileDevice::NoError) return because(Reason::Unreadable);
    if (chunk.isEmpty()) break;
    bytes += chunk;
    if (bytes.size() > kMaxPictureBytes) return because(Reason::TooLarge);
  }
  file.close();
  if (dropped) return result;

  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const std::unique_ptr<QImageReader> reader = ReaderFor(buffer, suffix);
  if (!reader) return because(Reason::Damaged);
  reader->setAutoTransform(true);
  const QSize size = reader->size();
  if (size.isValid()) {
    reader->setScaledSize(DecodedSize(size, request.box, reader->transformation()));
  }
  QImage picture = reader->read();
  if (picture.isNull()) return because(Reason::Damaged);
  picture.setDevicePixelRatio(request.ratio);
  result.picture = std::move(picture);
  return result;
}

void FollowCaret(QsciScintilla& list, PreviewPane& preview) {
  QObject::connect(&list, &QsciScintilla::SCN_UPDATEUI, &preview, [&list, &preview](int updated) {
    if (updated & (QsciScintilla::SC_UPDATE_CONTENT | QsciScintilla::SC_UPDATE_SELECTION)) {
      preview.ShowLine(CaretLineText(list));
    }
  });
}

}  // namespace vorandelix::windows

#include "moc_PreviewPane.cpp"
