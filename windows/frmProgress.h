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

  // Makes the window visible, during a build only. It does not ask to be
  // activated: the window manager gives a new window the keyboard anyway.
  // Qt carries out an activation asked for a window not yet mapped once the
  // window manager maps it, also when the window has been hidden since, and
  // takes that request, which the X server reports back to it, for the
  // keyboard arriving. After a short build the hidden progress window was
  // then Qt's keyboard window while the X server gave the keys to the main
  // window, and no focus event ever set that right: every key was lost.
  void ShowProgress();
  void SetMessage(const QString& text);
  void SetCount(std::int64_t done, std::int64_t total);

  bool StopRequested() const { return stopRequested_; }
  void ClearStopRequest() { stopRequested_ = false; }

 public slots:
  // Escape and the close control end up here: a user who closes the
  // progress window wants the run to end. The window stays up until the
  // build has ended, which it does at the engine's next check.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RequestStop() { stopRequested_ = true; }

  QLabel* lblProgress = nullptr;
  QProgressBar* prgProgress = nullptr;
  QPushButton* cmdStop = nullptr;
  bool stopRequested_ = false;
  bool inBuild_ = false;
};

}  // namespace vorandelix::windows
