#pragma once

#include <QFrame>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

class QLabel;
class QStackedLayout;
class QsciScintilla;

namespace vorandelix::windows {

// The picture of the file on the caret's line, beside the list.
//
// Pictures are decoded on a thread of the pane's own, at the size shown
// (JPEG decodes straight to it) and turned the way the camera's orientation
// tag says. At most one picture is decoded at a time; asking for another
// line while one is decoded only notes it, and of the lines asked for
// meanwhile only the last is decoded next. A result for a line no longer
// asked for is dropped. So asking costs the window's thread next to
// nothing, however fast the caret moves.
//
// A line that shows no picture shows the file's name and why, and nothing
// else. Videos show no frame: the system's video libraries are not worth
// their weight for a glance at a list.
class PreviewPane final : public QFrame {
  Q_OBJECT

 public:
  // Why a line shows no picture.
  enum class Reason {
    None,         // a picture is shown, or nothing was asked
    NotAPath,     // the line is not the full path of a file
    Missing,      // there is no such file
    Folder,       // the path is a folder
    Unreadable,   // the file cannot be read
    Video,        // a video
    Sound,        // a sound
    Unsupported,  // a picture in a format the program cannot read
    Damaged,      // a picture that cannot be decoded
    NotAPicture,  // some other kind of file
  };

  explicit PreviewPane(QWidget* parent = nullptr);
  ~PreviewPane() override;

  // What is on screen: the line it is for, the picture (null when none) and
  // why there is none.
  QString ShownLine() const { return shownLine_; }
  QImage ShownPicture() const { return shownPicture_; }
  Reason ShownReason() const { return shownReason_; }

  // The words for a reason.
  static QString ReasonWords(Reason reason);

  // Room for a picture beside the list; a splitter can still close it.
  QSize sizeHint() const override { return {320, 240}; }
  QSize minimumSizeHint() const override { return {120, 90}; }

 public slots:
  // Shows the file named by `line`, a line of the list (its line end, if
  // any, is not part of the name). An empty line shows nothing.
  void ShowLine(const QString& line);

 signals:
  // The result for `line` is on screen: its picture, or why there is none.
  void Shown(const QString& line);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Request {
    QString line;
    QSize box;     // device pixels
    qreal ratio = 1;
  };
  struct Result {
    Request request;
    QImage picture;
    Reason reason = Reason::None;
  };

  static Result Decode(const Request& request);
  void Ask();
  void StartNext();
  void Finish(const Result& result);
  void Display(const QString& line, const QImage& picture, Reason reason);

  QStackedLayout* pages_;
  QLabel* lblPicture_;
  QLabel* lblFileName_;
  QLabel* lblNoPicture_;

  QString wanted_;  // the line asked for last
  std::optional<Request> pending_;
  bool decoding_ = false;
  QString shownLine_;
  QImage shownPicture_;
  Reason shownReason_ = Reason::None;
  QSize shownBox_;
  QThreadPool decoder_;
};

// Keeps `preview` on the file of the caret's line of `list`: whenever the
// caret moves or the list changes, the line's text (and nothing more of the
// list) is read and handed over.
void FollowCaret(QsciScintilla& list, PreviewPane& preview);

}  // namespace vorandelix::windows
