#pragma once

#include <QFrame>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>

#include "host/FileSystem.h"

class QLabel;
class QStackedLayout;
class QTimer;
class QsciScintilla;

namespace vorandelix::windows {

// The picture of the file on the caret's line, beside the list.
//
// A file is looked at and read on one of the file system's readers
// (host::Errand), never on the window's thread: a share that stops
// answering holds that reader, and nothing else. Its bytes are decoded from
// memory there, at the size shown (JPEG decodes straight to it) and turned
// the way the camera's orientation tag says. The window's thread only
// looks, every few milliseconds, whether the answer is in, and waits for
// nothing, not even when the pane goes.
//
// One file is read at a time; asking for another line while one is read
// only notes it, and of the lines asked for meanwhile only the last is read
// next. A read that takes longer than a moment is not waited for any more:
// the pane says that it waits for the file, and another line asked for
// after it is read at once beside it. A result for a line no longer asked for is
// dropped whenever it comes. So asking costs the window's thread next to
// nothing, however fast the caret moves and whatever the file system does.
//
// Pictures larger than kMaxPictureBytes are not read, so a preview costs a
// bounded amount of memory.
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
    TooLarge,     // a picture too large to read for a preview
    Waiting,      // the file has not answered yet (not a result)
  };

  // The largest picture file that is read.
  static constexpr std::int64_t kMaxPictureBytes = std::int64_t{256} << 20;
  // How long a read may take before the pane says it waits for the file,
  // and stops waiting for it before reading the next line asked for.
  static constexpr std::chrono::milliseconds kMoment{300};

  // Reads through `files`, which must outlive the pane (a read under way
  // when the pane goes holds nothing of the pane's). A file system without
  // readers for callers would read on the window's thread.
  explicit PreviewPane(host::FileSystem& files, QWidget* parent = nullptr);
  ~PreviewPane() override;

  // What is on screen: the line it is for, the picture (null when none) and
  // why there is none (Waiting while its file has not answered).
  QString ShownLine() const { return shownLine_; }
  QImage ShownPicture() const { return shownPicture_; }
  Reason ShownReason() const { return shownReason_; }
  // Whether nothing more can come: no read under way, none to start. And
  // how many times the pane has looked for its read's answer. Tests wait on
  // these instead of waiting out a time that something might take.
  bool Idle() const { return !reading_ && !pending_; }
  std::int64_t Polls() const { return polls_; }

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
  // (Waiting for the file is no result, and says nothing.)
  void Shown(const QString& line);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Request {
    QString line;
    QSize box;     // device pixels
    qreal ratio = 1;
    bool operator==(const Request&) const = default;
  };
  struct Result {
    Request request;
    QImage picture;
    Reason reason = Reason::None;
  };
  // A read handed to a reader. `dropped` is shared with the job, which
  // looks at it before each step: a read no longer wanted stops there.
  struct Read {
    Request request;
    std::future<Result> answer;
    std::shared_ptr<std::atomic<bool>> dropped;
    std::chrono::steady_clock::time_point started;
  };

  // Runs on a reader: looks at the file, reads it and decodes it, unless
  // `dropped` says it is no longer wanted.
  static Result Look(host::FileSystem& files, const Request& request,
                     const std::atomic<bool>& dropped);
  void Ask();
  void StartNext();
  // Whether the read under way is left to itself, for the line asked for
  // since to be read at once: it has taken longer than a moment, and that
  // line names another file.
  bool LeaveBehind() const;
  // Leaves the read under way to its reader; its result goes nowhere.
  void Drop();
  // Takes in the answer of the read under way when it has come; past the
  // moment, says that the file is waited for.
  void Poll();
  void Display(const QString& line, const QImage& picture, Reason reason);

  QStackedLayout* pages_;
  QLabel* lblPicture_;
  QLabel* lblFileName_;
  QLabel* lblNoPicture_;

  host::FileSystem& files_;
  QTimer* poll_;
  QString wanted_;  // the line asked for last
  std::optional<Request> pending_;
  std::optional<Read> reading_;
  QString shownLine_;
  QImage shownPicture_;
  Reason shownReason_ = Reason::None;
  QSize shownBox_;
  std::int64_t polls_ = 0;
};

// Keeps `preview` on the file of the caret's line of `list`: whenever the
// caret moves or the list changes, the line's text (and nothing more of the
// list) is read and handed over.
void FollowCaret(QsciScintilla& list, PreviewPane& preview);

}  // namespace vorandelix::windows
