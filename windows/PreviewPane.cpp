#include "windows/PreviewPane.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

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

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QFrame(parent) {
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

  decoder_.setMaxThreadCount(1);
}

PreviewPane::~PreviewPane() {
  // A decode under way ends before the pane does; its result, posted to the
  // pane, goes with it.
  decoder_.clear();
  decoder_.waitForDone();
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
  }
  return {};
}

void PreviewPane::ShowLine(const QString& line) {
  const QString name = WithoutLineEnd(line);
  if (name == wanted_) return;
  wanted_ = name;
  if (name.isEmpty()) {
    pending_.reset();
    Display(name, {}, Reason::None);
    return;
  }
  Ask();
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A picture shown is decoded again for the new size; a reason needs no
  // new decode.
  if (!wanted_.isEmpty() && (shownLine_ != wanted_ || !shownPicture_.isNull() || pending_)) Ask();
}

void PreviewPane::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (!wanted_.isEmpty() && shownLine_ != wanted_) Ask();
}

void PreviewPane::Ask() {
  // A pane closed by its splitter, or not yet on screen, decodes nothing;
  // it asks again when it is shown.
  const QSize box = contentsRect().marginsRemoved(pages_->contentsMargins()).size();
  if (!isVisible() || box.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const Request request{wanted_, (QSizeF(box) * ratio).toSize(), ratio};
  if (!pending_ && shownLine_ == wanted_ && shownBox_ == request.box) return;
  pending_ = request;
  if (!decoding_) StartNext();
}

void PreviewPane::StartNext() {
  if (!pending_) return;
  const Request request = *pending_;
  pending_.reset();
  decoding_ = true;
  decoder_.start([this, request] {
    const Result result = Decode(request);
    QMetaObject::invokeMethod(this, [this, result] { Finish(result); }, Qt::QueuedConnection);
  });
}

void PreviewPane::Finish(const Result& result) {
  decoding_ = false;
  if (result.request.line == wanted_) {
    shownBox_ = result.request.box;
    Display(result.request.line, result.picture, result.reason);
  }
  StartNext();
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
  emit Shown(line);
}

PreviewPane::Result PreviewPane::Decode(const Request& request) {
  Result result{request, {}, Reason::None};
  const QString& line = request.line;
  if (!QDir::isAbsolutePath(line)) {
    result.reason = Reason::NotAPath;
    return result;
  }
  const QFileInfo file(line);
  if (!file.exists()) {
    result.reason = Reason::Missing;
    return result;
  }
  if (file.isDir()) {
    result.reason = Reason::Folder;
    return result;
  }
  // Only a regular file is read: reading a pipe or a device could wait for
  // ever, and the next picture with it.
  if (!file.isFile()) {
    result.reason = Reason::NotAPicture;
    return result;
  }

  QImageReader reader(line);
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    QFile readable(line);
    if (!readable.open(QIODevice::ReadOnly)) {
      result.reason = Reason::Unreadable;
      return result;
    }
    readable.close();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    const QString name = type.name();
    if (name.startsWith(QLatin1String("video/"))) {
      result.reason = Reason::Video;
    } else if (name.startsWith(QLatin1String("audio/"))) {
      result.reason = Reason::Sound;
    } else if (name.startsWith(QLatin1String("image/")) ||
               QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension)
                   .name()
                   .startsWith(QLatin1String("image/"))) {
      // A picture by its name: one whose format can be read is damaged.
      const QByteArray suffix = file.suffix().toLower().toLatin1();
      result.reason = QImageReader::supportedImageFormats().contains(suffix) ? Reason::Damaged
                                                                              : Reason::Unsupported;
    } else {
      result.reason = Reason::NotAPicture;
    }
    return result;
  }
  const QSize size = reader.size();
  if (size.isValid()) reader.setScaledSize(DecodedSize(size, request.box, reader.transformation()));
  QImage picture = reader.read();
  if (picture.isNull()) {
    result.reason = Reason::Damaged;
    return result;
  }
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
