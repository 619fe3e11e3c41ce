#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorandelix::windows {

// What a build is doing, and the Stop button. Modeless; the engine shows
// and hides it.
class frmProgress : public QDialog {
  Q_OBJECT

 public:
  explicit frmProgress(QWidget* parent = nullptr);

  // Makes the window visible; it takes the focus only when it was hidden,
  // so that a scan showing it at every folder does not keep pulling the
  // keyboard away from the main window.
  void ShowProgress();
  void HideProgress();
  void SetMessage(const QString& text);
  void SetCount(std::int64_t done, std::int64_t total);

  bool StopRequested() const { return stopRequested_; }
  void ClearStopRequest() { stopRequested_ = false; }

  QLabel* lblProgress = nullptr;
  QProgressBar* prgProgress = nullptr;
  QPushButton* cmdStop = nullptr;

 public slots:
  // Escape and the close control end up here: a user who closes the
  // progress window wants the run to end.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RequestStop() { stopRequested_ = true; }

  bool stopRequested_ = false;
};

}  // namespace vorandelix::windows
