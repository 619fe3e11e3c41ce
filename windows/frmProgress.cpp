/*
 * Shows a build's message and count in a modeless dialog with a Stop button. The caller marks the
 * build with BuildStarted and BuildEnded; ShowProgress shows the window only between them, and
 * BuildEnded hides it. The Stop button, Escape and the close control all only set the stop flag,
 * which the caller reads with StopRequested and resets with ClearStopRequest; the window itself
 * stays up.
 */
#include "frmProgress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "WindowIcon.h"
#include "Twips.h"

namespace vorandelix::windows {
namespace {


// The bar takes int values: 3,000,000,000 becomes 2,147,483,647, and a negative value becomes 0.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(
      value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

frmProgress::frmProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(tr("Progress"));
  setWindowIcon(WindowIcon());
  setModal(false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblProgress = new QLabel(this);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setAlignment(Qt::AlignCenter);
  lblProgress->setMinimumHeight(Px(675));
  // A long folder path must not widen the window beyond the screen.
  lblProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblProgress->setTextFormat(Qt::PlainText);

  prgProgress = new QProgressBar(this);
  prgProgress->setObjectName(QStringLiteral("prgProgress"));
  // A range of 0 to 0 makes the bar a busy indicator until SetCount gives a total.
  prgProgress->setRange(0, 0);
  prgProgress->setTextVisible(true);
  prgProgress->setAlignment(Qt::AlignCenter);

  cmdStop = new QPushButton(tr("stop"), this);
  cmdStop->setObjectName(QStringLiteral("cmdStop"));
  cmdStop->setDefault(true);
  cmdStop->setAutoDefault(true);
  // 1215 by 495 twips is 81 by 33 pixels.
  cmdStop->setFixedSize(Px(1215), Px(495));
  connect(cmdStop, &QPushButton::clicked, this, [this] { RequestStop(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdStop);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Px(150), Px(120), Px(150), Px(120));
  layout->addWidget(lblProgress);
  layout->addWidget(prgProgress);
  layout->addLayout(buttons);

  setTabOrder(lblProgress, cmdStop);
  resize(Px(7530), Px(1845));
}

void frmProgress::BuildStarted() { inBuild_ = true; }

void frmProgress::BuildEnded() {
  inBuild_ = false;
  hide();
}

void frmProgress::ShowProgress() {
  // Outside a build, or while already visible, nothing happens, so repeated calls during one build
  // do not show it again.
  if (!inBuild_ || isVisible()) return;
  show();
  // The button has the focus within the window, so that it shows as the one
  // Enter presses once the window manager hands the window the keyboard.
  cmdStop->setFocus();
}

void frmProgress::SetMessage(const QString& text) {
  if (lblProgress->text() != text) lblProgress->setText(text);
}

void frmProgress::SetCount(std::int64_t done, std::int64_t total) {
  // A total of zero or less returns the bar to the busy indicator, with no text.
  if (total <= 0) {
    prgProgress->setRange(0, 0);
    prgProgress->setFormat(QString());
    return;
  }
  prgProgress->setRange(0, ClampToInt(total));
  // The done count is capped at the total for the bar only: done 12 of total 10 fills the bar and
  // reads "12 of 10".
  prgProgress->setValue(ClampToInt(std::min(done, total)));
  prgProgress->setFormat(tr("%1 of %2").arg(done).arg(total));
}

void frmProgress::reject() { RequestStop(); }

void frmProgress::closeEvent(QCloseEvent* event) {
  RequestStop();
  // Ignoring the event keeps the window up; BuildEnded hides it.
  event->ignore();
}

}  // namespace vorandelix::windows

#include "moc_frmProgress.cpp"
