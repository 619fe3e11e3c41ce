// The main window as the list's controller sees it (ListWindow): the
// settings a build reads, and its verbs carried out by the window's own
// widgets, the progress window and the list's dialogs. frmVorandelix.cpp
// builds the window and wires it; this is what it does when spoken to.

#include "frmVorandelix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "FolderChooser.h"
#include "ListDialogs.h"
#include "ListView.h"
#include "MainForm.h"
#include "PatternBox.h"
#include "ResultsPanel.h"
#include "frmProgress.h"

namespace vorandelix::windows {

QString frmVorandelix::StartFolder() { return chooser_->OpenFolder(); }

bool frmVorandelix::IncludeParent() { return form_->chkIncludeParent->isChecked(); }

bool frmVorandelix::LevelChecked(engine::LevelBox box) {
  switch (box) {
    case engine::LevelBox::OneLevel:
      return form_->chkInclude1Level->isChecked();
    case engine::LevelBox::TwoLevels:
      return form_->chkInclude2Level->isChecked();
    case engine::LevelBox::ThreeLevels:
      return form_->chkInclude3Level->isChecked();
    case engine::LevelBox::AllSubFolders:
      return form_->chkIncludeSubdirectories->isChecked();
  }
  return false;
}

QString frmVorandelix::FilePattern() { return form_->cmbFileType->Pattern(); }
QString frmVorandelix::LeaveOutFolders() { return form_->txtLeaveOut->text(); }

engine::ListOrder frmVorandelix::Order() {
  return static_cast<engine::ListOrder>(form_->cmbOrder->currentData().toInt());
}

QString frmVorandelix::ShuffleSeed() { return form_->txtSeed->text(); }

bool frmVorandelix::CommitTypedSettings() {
  return chooser_->CommitTypedFolder() && form_->cmbFileType->Commit();
}

std::string_view frmVorandelix::ListText() { return form_->rtxList->Text(); }

// A locked list is replaced all the same: the list's own edits pass the
// lock (ListView::ReplaceAll).
void frmVorandelix::ReplaceList(std::string_view text) { form_->rtxList->ReplaceAll(text); }

void frmVorandelix::AppendToList(std::string_view text) { form_->rtxList->Append(text); }
void frmVorandelix::ExpectAppend(std::size_t bytes) { form_->rtxList->ExpectAppend(bytes); }
void frmVorandelix::EndBuildStep() { form_->rtxList->EndUndoStep(); }
int frmVorandelix::BuildStep() { return form_->rtxList->BuildStep(); }
bool frmVorandelix::ListEmpty() { return form_->rtxList->IsEmpty(); }
bool frmVorandelix::ListChanged() { return form_->rtxList->Changed(); }
void frmVorandelix::MarkListSaved() { form_->rtxList->MarkSaved(); }
bool frmVorandelix::ListLocked() { return form_->rtxList->isReadOnly(); }
void frmVorandelix::LockList(bool locked) { form_->rtxList->setReadOnly(locked); }

int frmVorandelix::CaretLine() {
  int line = 0, index = 0;
  form_->rtxList->getCursorPosition(&line, &index);
  return line;
}

ResultsShown frmVorandelix::ShownResults() { return form_->frmResults->Current(); }
void frmVorandelix::ShowResults(const ResultsShown& shown) { form_->frmResults->Show(shown); }

void frmVorandelix::ShowReport(const engine::BuildReport& report) {
  form_->frmResults->ShowBuild(report);
}

void frmVorandelix::ShowPlaying(const QString& words) { form_->frmResults->ShowPlaying(words); }

frmProgress& frmVorandelix::Progress() {
  if (progress_ == nullptr) progress_ = new frmProgress(this);
  return *progress_;
}

void frmVorandelix::ProgressStarts() { Progress().BuildStarted(); }

void frmVorandelix::ShowProgress(const QString& message, std::int64_t done, std::int64_t total) {
  frmProgress& progress = Progress();
  progress.SetMessage(message);
  progress.SetCount(done, total);
  progress.ShowProgress();
}

bool frmVorandelix::ProgressShown() { return progress_ != nullptr && progress_->isVisible(); }

void frmVorandelix::ProgressEnds() {
  if (progress_ == nullptr) return;
  // Without a window manager (a bare X server) nobody hands the keyboard
  // back to the main window. It is handed over before the progress window
  // goes: the X server refuses a focus change stamped earlier than the one
  // it makes itself when the window holding the keyboard disappears.
  if (progress_->isVisible() && progress_->isActiveWindow() && !closing_) activateWindow();
  progress_->BuildEnded();
}

void frmVorandelix::HideProgress() {
  if (progress_ != nullptr) progress_->hide();
}

bool frmVorandelix::StopRequested() { return progress_ != nullptr && progress_->StopRequested(); }

void frmVorandelix::ClearStopRequest() {
  if (progress_ != nullptr) progress_->ClearStopRequest();
}

void frmVorandelix::TakeKeyboardBack() {
  // Yes to replacing a file closes the question and the save dialog at
  // once: a window manager that hands the keyboard back to the dialog as
  // its question goes can find the dialog gone too, and leave the keyboard
  // with no window. The window the dialog belongs to takes it back.
  if (!closing_) activateWindow();
}

std::optional<SaveFileChoice> frmVorandelix::AskSaveFile(const QString& folder,
                                                         bool relativePaths) {
  std::optional<SaveFileChoice> choice = AskSaveListFile(*this, folder, relativePaths);
  TakeKeyboardBack();
  return choice;
}

QString frmVorandelix::AskOpenFile(const QString& folder) {
  QString file = AskOpenListFile(*this, folder);
  TakeKeyboardBack();
  return file;
}

ListWindow::Answer frmVorandelix::AskToSaveChanges(ListGoes why) {
  return AskToSaveList(*this, why);
}

void frmVorandelix::Tell(Notice notice, const QString& words, bool busy) {
  TellAboutList(*this, notice, words, busy);
}

}  // namespace vorandelix::windows
