#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include "ResultsShown.h"
#include "engine/EngineView.h"

class QLabel;
class QPlainTextEdit;

namespace vorandelix::windows {

// "Results:": the figures of the list on screen (`lblStats`) and, below
// them, what went wrong in the last build, one problem a line
// (`txtProblems`). The first figure, the files in the list, follows the
// list through every edit; the others are those of the build that made it. Its width is its own: a long line wraps and the
// problems scroll inside the frame, so nothing around it moves.
class ResultsPanel final : public QGroupBox {
  Q_OBJECT

 public:
  explicit ResultsPanel(QWidget* parent = nullptr);

  // What the panel shows, to be shown again when the list it describes
  // comes back (by Undo or Redo).
  using Shown = ResultsShown;
  Shown Current() const;
  void Show(const Shown& shown);

  // The report of a build that ended. A build that made no list says so in
  // words of their own, and the figures stay those of the list that stays.
  void ShowBuild(const engine::BuildReport& report);

  // The number of files the list on screen holds.
  void ShowFileCount(qint64 files);

  // A line under the figures about the lists playing (`lblPlaying`);
  // nothing hides it. It is not part of what Current() returns: it
  // describes the players, not the list.
  void ShowPlaying(const QString& words);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* lblStats_ = nullptr;
  QLabel* lblPlaying_ = nullptr;
  QPlainTextEdit* txtProblems_ = nullptr;
  QString figures_;
  qint64 files_ = 0;

  void ShowStatistics();
};

}  // namespace vorandelix::windows
