#include "ListController.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QWidget>

#include "BuildWords.h"
#include "ListView.h"
#include "Paths.h"
#include "PlayWords.h"
#include "WindowWords.h"
#include "frmProgress.h"

namespace vorandelix::windows {

// The engine's way into the windows: its four roles, played by the main
// window, the progress window and the save dialog.
class ListController::View final : public engine::BuildSettings,
                                   public engine::ListDocument,
                                   public engine::BuildMonitor,
                                   public engine::SaveDialog {
 public:
  explicit View(ListController& controller) : c_(controller), w_(controller.window_) {}

  std::string StartFolder() override { return NativePath(w_.StartFolder()); }
  bool IncludeParent() override { return w_.IncludeParent(); }
  bool LevelChecked(engine::LevelBox box) override { return w_.LevelChecked(box); }
  std::string FilePattern() override { return ToUtf8(w_.FilePattern()); }

  // The list passes as UTF-8 bytes both ways, without conversion; what
  // ListText() hands out is the editor's own buffer.
  std::string_view ListText() override { return w_.List().Text(); }
  void SetListText(std::string text) override {
    // The window is going: loading the lines of a stopped build would only
    // hold up the end of the program.
    if (c_.windowGone_) return;
    w_.List().ReplaceAll(text);
  }
  void AppendListText(std::string text) override {
    if (c_.windowGone_) return;
    w_.List().Append(text);
  }

  void ShowProgress(const engine::BuildProgress& progress) override {
    if (c_.windowGone_) return;
    frmProgress& window = c_.Progress();
    window.ShowProgress();
    window.SetMessage(BuildWords::Progress(progress));
    window.SetCount(progress.folderNumber, progress.folderCount);
  }
  bool StopRequested() override {
    return c_.windowGone_ || c_.stopAsked_ ||
           (c_.progress_ != nullptr && c_.progress_->StopRequested());
  }
  void ClearStopRequest() override {
    c_.stopAsked_ = false;
    if (c_.progress_ != nullptr) c_.progress_->ClearStopRequest();
  }
  void BuildEnded(const engine::BuildReport& report) override { c_.ShowReport(report); }

  std::string AskListFileName() override {
    QFileDialog dialog(&w_.Window(), QCoreApplication::translate("frmVorandelix", "Save List"));
    dialog.setObjectName(QStringLiteral("dlgSaveList"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The list file is written again at every Save List; asking each time
    // whether to replace it would only be in the way.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog behaves the same on every desktop, and keys reach it
    // under a bare X server.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QCoreApplication::translate("frmVorandelix", "Text files (*.txt)"),
                           QCoreApplication::translate("frmVorandelix", "All files (*)")});
    dialog.setDirectory(w_.StartFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return NativePath(dialog.selectedFiles().constFirst());
  }
  void SaveFailed(const engine::SaveFailure& failure) override {
    QMessageBox::warning(&w_.Window(), WindowWords::tr("Vorandelix"),
                         BuildWords::SaveFailed(failure));
  }

  void YieldToEvents() override {
    // All events, user input included: the Stop button must work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

 private:
  ListController& c_;
  ListWindow& w_;
};

ListController::ListController(host::FileSystem& files, const host::TextCollator& collator,
                               ListWindow& window, QObject* parent)
    : QObject(parent),
      window_(window),
      view_(std::make_unique<View>(*this)),
      engine_(files, collator, {*view_, *view_, *view_, *view_}) {
  ListView& list = window_.List();
  connect(&list, &ListView::BuildStepUndone, this, [this](int step) {
    const auto found = steps_.find(step);
    if (found != steps_.end()) window_.Results().Show(found->second.before);
  });
  connect(&list, &ListView::BuildStepRedone, this, [this](int step) {
    const auto found = steps_.find(step);
    if (found != steps_.end()) window_.Results().Show(found->second.after);
  });
}

ListController::~ListController() = default;

frmProgress& ListController::Progress() {
  if (progress_ == nullptr) progress_ = new frmProgress(&window_.Window());
  return *progress_;
}

void ListController::NewList() { RunBuild(""); }

void ListController::AppendList() { RunBuild("append"); }

void ListController::RunBuild(std::string_view listMode) {
  // A build command given during a build (from inside one of its event
  // yields) is ignored; the engine would ignore it too.
  if (engine_.Building() || windowGone_ || committing_) return;
  // The window handles events while a typed folder is checked: another
  // build command, or closing the window, may come meanwhile.
  {
    const QScopedValueRollback<bool> guard(committing_, true);
    if (!window_.CommitTypedSettings()) return;
  }
  if (windowGone_ || engine_.Building()) return;
  ListView& list = window_.List();
  const ResultsPanel::Shown before = window_.Results().Current();
  const int stepBefore = list.BuildStep();
  emit BuildStarting();
  Progress().BuildStarted();
  engine_.BuildList(std::string(), listMode);
  list.EndUndoStep();
  EndProgress();
  if (windowGone_) {
    emit BuildFinished();
    return;
  }

  const int stepAfter = list.BuildStep();
  if (stepAfter != stepBefore) {
    // A new list forgets the undo history before it, and with it the
    // figures of the lists that history held.
    if (listMode != "append") steps_.erase(steps_.begin(), steps_.upper_bound(stepBefore));
    const ResultsPanel::Shown after = window_.Results().Current();
    for (int step = stepBefore + 1; step <= stepAfter; ++step) steps_[step] = {before, after};
  }
  emit BuildFinished();
}

void ListController::EndProgress() {
  // Without a window manager (a bare X server) nobody hands the keyboard
  // back to the main window. It is handed over before the progress window
  // goes: the X server refuses a focus change stamped earlier than the one
  // it makes itself when the window holding the keyboard disappears.
  if (progress_->isVisible() && progress_->isActiveWindow() && !windowGone_) {
    window_.Window().activateWindow();
  }
  progress_->BuildEnded();
}

void ListController::ShowReport(const engine::BuildReport& report) {
  if (windowGone_) return;
  window_.Results().ShowBuild(report);
}

bool ListController::SaveList() { return Saved(engine_.SaveList()); }

bool ListController::SaveListAs() { return Saved(engine_.SaveListAs()); }

bool ListController::Saved(bool written) {
  if (!written) return false;
  savedListFile_ = engine_.ListFileName();
  window_.List().MarkSaved();
  emit ListSaved(SavedFile());
  return true;
}

QString ListController::SavedFile() const {
  // After a failed save the name is kept for the next Save List, but no
  // file of that name holds the list.
  const std::string& file = engine_.ListFileName();
  return file.empty() || file != savedListFile_ ? QString() : QtPath(file);
}

void ListController::PlayList() {
  const auto tell = [this](const QString& words) {
    QMessageBox box(QMessageBox::Information, WindowWords::tr("Play List"), words, QMessageBox::Ok,
                    &window_.Window());
    box.setObjectName(QStringLiteral("msgPlayList"));
    box.exec();
  };
  ListView& list = window_.List();
  if (list.IsEmpty()) {
    tell(WindowWords::tr("The list is empty: there is nothing to play."));
    return;
  }
  const host::PlayOutcome outcome =
      player_ != nullptr ? player_->Play(list.Text()) : host::PlayOutcome{};
  const QString words = PlayWords(outcome);
  if (!words.isEmpty()) tell(words);
}

void ListController::StopBuild() { stopAsked_ = true; }

void ListController::WindowGoes() {
  windowGone_ = true;
  if (progress_ != nullptr) progress_->hide();
}

}  // namespace vorandelix::windows
