#include "ResultsPanel.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

#include "BuildWords.h"
#include "WindowWords.h"
#include "Twips.h"

namespace vorandelix::windows {

ResultsPanel::ResultsPanel(QWidget* parent) : QGroupBox(WindowWords::tr("Results:"), parent) {
  setObjectName(QStringLiteral("frmResults"));

  lblStats_ = new QLabel(this);
  lblStats_->setObjectName(QStringLiteral("lblStats"));
  lblStats_->setToolTip(WindowWords::tr("Information about folders scanned and files listed"));
  lblStats_->setTextFormat(Qt::PlainText);
  lblStats_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblStats_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblStats_->setWordWrap(true);
  // The label's width is the panel's, whatever the text: a long line wraps
  // instead of widening the panel.
  lblStats_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  lblPlaying_ = new QLabel(this);
  lblPlaying_->setObjectName(QStringLiteral("lblPlaying"));
  lblPlaying_->setTextFormat(Qt::PlainText);
  lblPlaying_->setWordWrap(true);
  lblPlaying_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblPlaying_->hide();

  // Every folder that could not be read, with the reason. Paths wrap
  // anywhere, so the very name of the folder that failed is never cut off,
  // and the lines scroll inside the frame.
  txtProblems_ = new QPlainTextEdit(this);
  txtProblems_->setObjectName(QStringLiteral("txtProblems"));
  txtProblems_->setReadOnly(true);
  txtProblems_->setFrameShape(QFrame::NoFrame);
  txtProblems_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  txtProblems_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtProblems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtProblems_->setFocusPolicy(Qt::NoFocus);
  txtProblems_->setBackgroundVisible(false);
  txtProblems_->viewport()->setAutoFillBackground(false);
  txtProblems_->document()->setDocumentMargin(0);
  txtProblems_->setAccessibleName(WindowWords::tr("Problems of the last build"));
  txtProblems_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  txtProblems_->setMinimumHeight(0);
  txtProblems_->viewport()->installEventFilter(this);
  txtProblems_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Px(90), Px(30), Px(60), Px(60));
  layout->setSpacing(Px(30));
  layout->addWidget(lblStats_);
  layout->addWidget(lblPlaying_);
  layout->addWidget(txtProblems_, 1);
  layout->addStretch(0);

  // As wide as the figures of a list of a million files, and no wider.
  const int figures = lblStats_->fontMetrics().horizontalAdvance(
                          WindowWords::tr("List contains 1000000 files")) + 4;
  setFixedWidth(figures + layout->contentsMargins().left() + layout->contentsMargins().right() +
                2 * Px(60));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

ResultsPanel::Shown ResultsPanel::Current() const {
  return {figures_, txtProblems_->isHidden()
                        ? QStringList()
                        : txtProblems_->toPlainText().split(QLatin1Char('\n'))};
}

void ResultsPanel::ShowFileCount(qint64 files) {
  files_ = files;
  ShowStatistics();
}

void ResultsPanel::ShowStatistics() {
  // Nothing at all until there is a list or a build.
  if (figures_.isEmpty() && files_ == 0) {
    lblStats_->clear();
    return;
  }
  QString text = BuildWords::FileCount(files_);
  if (!figures_.isEmpty()) text += QLatin1Char('\n') + figures_;
  lblStats_->setText(text);
}

void ResultsPanel::ShowPlaying(const QString& words) {
  lblPlaying_->setText(words);
  lblPlaying_->setVisible(!words.isEmpty());
}

void ResultsPanel::Show(const Shown& shown) {
  figures_ = shown.figures;
  ShowStatistics();
  txtProblems_->setPlainText(shown.problems.join(QLatin1Char('\n')));
  txtProblems_->setVisible(!shown.problems.isEmpty());
}

void ResultsPanel::ShowBuild(const engine::BuildReport& report) {
  Shown shown = Current();
  QStringList problems = BuildWords::Problems(report);
  switch (report.end) {
    case engine::BuildEnd::Refused:
      // Nothing changed: the figures are still those of the list there.
      break;
    case engine::BuildEnd::Failed:
      // What it emptied or kept is what the figures count now.
      shown.figures = BuildWords::Figures(report);
      break;
    default:
      shown.figures = BuildWords::Figures(report);
      break;
  }
  if (report.end == engine::BuildEnd::Refused || report.end == engine::BuildEnd::Failed) {
    if (problems.isEmpty()) problems << QString();
    QString why = problems[0];
    if (why.size() > 1 && why[0].isUpper() && !why[1].isUpper()) why[0] = why[0].toLower();
    problems[0] = why.isEmpty() ? WindowWords::tr("No list was made.") : WindowWords::tr("No list was made: %1").arg(why);
  }
  shown.problems = problems;
  Show(shown);
}

bool ResultsPanel::eventFilter(QObject* watched, QEvent* event) {
  // Hovering over a problem shows it whole, in a window of its own size.
  if (event->type() == QEvent::ToolTip && watched == txtProblems_->viewport()) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString line = txtProblems_->cursorForPosition(help->pos()).block().text();
    if (line.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), line, txtProblems_);
    }
    return true;
  }
  return QGroupBox::eventFilter(watched, event);
}

}  // namespace vorandelix::windows

#include "moc_ResultsPanel.cpp"
