#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorandelix::windows {

// What a build is doing, and the Stop button. Modeless. It is shown at most
// once per build and stays up, in one place, until the build has ended: a
// window that comes and goes between the phases of a build flickers, moves,
// and loses the clicks made on it while it comes back.
class frmProgress : public QDialog {
  Q_OBJECT

 public:
  explicit frmProgress(QWidget* parent = nullptr);

  // A build starts and ends; the window is never visible outside one.
  void BuildStarted();
  void BuildEnded();
  bool InBuild() const { return inBuild_; }

  // Makes the window visible, during a build only. It does not ask for the
  // keyboard itself: the window manager hands a new window the keyboard, and
  // an activation asked for a window that is hidden again before the window
  // manager got to it leaves Qt believing that the hidden window holds the
  // keyboard, so that every later key goes nowhere.
  void ShowProgress();
  void SetMessage(const QString& text);
  void SetCount(std::int64_t done, std::int64_t total);

  bool StopRequested() const { return stopRequested_; }
  void ClearStopRequest() { stopRequested_ = false; }

  QLabel* lblProgress = nullptr;
  QProgressBar* prgProgress = nullptr;
  QPushButton* cmdStop = nullptr;

 public slots:
  // Escape and the close control end up here: a user who closes the
  // progress window wants the run to end. The window stays up until the
  // build has ended, which it does at the engine's next check.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RequestStop() { stopRequested_ = true; }

  bool stopRequested_ = false;
  bool inBuild_ = false;
};

}  // namespace vorandelix::windows
