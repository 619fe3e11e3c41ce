#include "ListController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>
#include <optional>

#include "BuildWords.h"
#include "ListView.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "PlayOptions.h"
#include "PlayWords.h"
#include "WindowWords.h"
#include "frmProgress.h"

namespace vorandelix::windows {
namespace {

// The type of file Save List As offers beside the text file, and Open List
// beside the others.
QString PlaylistFilter() { return WindowWords::tr("M3U8 playlist (*.m3u8)"); }

// The box in Save List As that writes a playlist's paths relative to it.
QCheckBox* RelativePathsBox(QWidget* dialog) {
  auto* box = new QCheckBox(WindowWords::tr("Paths &relative to the playlist's folder"), dialog);
  box->setObjectName(QStringLiteral("chkRelativePaths"));
  box->setToolTip(WindowWords::tr("For M3U8 playlists; a text file always keeps full paths"));
  return box;
}

}  // namespace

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
  std::string LeaveOutFolders() override { return ToUtf8(w_.LeaveOutFolders()); }
  engine::ListOrder Order() override { return w_.Order(); }
  std::optional<std::uint64_t> ShuffleSeed() override {
    bool number = false;
    const qulonglong seed = w_.ShuffleSeed().toULongLong(&number);
    if (!number) return std::nullopt;
    return seed;
  }

  // The list passes as UTF-8 bytes both ways, without conversion; what
  // ListText() hands out is the editor's own buffer.
  std::string_view ListText() override { return w_.List().Text(); }
  void SetListText(std::string text) override {
    // The window is going: loading the lines of a stopped build would only
    // hold up the end of the program.
    if (c_.windowGone_) return;
    // Open List keeps the list from the user's edits while it reads, not
    // from the list it has read.
    ListView& list = w_.List();
    const bool readOnly = list.isReadOnly();
    list.setReadOnly(false);
    list.ReplaceAll(text);
    list.setReadOnly(readOnly);
  }
  void AppendListText(std::string text) override {
    if (c_.windowGone_) return;
    w_.List().Append(text);
  }
  void ExpectAppend(std::size_t bytes) override {
    if (c_.windowGone_) return;
    w_.List().ExpectAppend(bytes);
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

  engine::ListFile AskListFile() override {
    QFileDialog dialog(&w_.Window(), QCoreApplication::translate("frmVorandelix", "Save List"));
    dialog.setObjectName(QStringLiteral("dlgSaveList"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The dialog is shown only when a name is chosen (the first Save List
    // of a list, Save List As): a file that is there already may be another
    // one's, and it is replaced only once the user has said so.
    // Qt's own dialog behaves the same on every desktop, and keys reach it
    // under a bare X server.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QString textFilter = QCoreApplication::translate("frmVorandelix", "Text files (*.txt)");
    const QString playlistFilter = PlaylistFilter();
    dialog.setNameFilters(
        {textFilter, playlistFilter, QCoreApplication::translate("frmVorandelix", "All files (*)")});
    dialog.setDirectory(w_.StartFolder());
    // A playlist's own choice, in a row of its own under the dialog's
    // fields. It applies when the list is written as a playlist: with that
    // type chosen, or a name ending in ".m3u8". It stays enabled, so that it
    // can be ticked before the name is typed.
    QCheckBox* relative = RelativePathsBox(&dialog);
    relative->setChecked(c_.relativePaths_);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      grid->addWidget(relative, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const auto followType = [&dialog, playlistFilter](const QString& filter) {
      dialog.setDefaultSuffix(filter == playlistFilter ? QStringLiteral("m3u8")
                                                       : QStringLiteral("txt"));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, relative, followType);
    const int answer = dialog.exec();
    // Yes to replacing a file closes the question and the dialog at once:
    // a window manager that hands the keyboard back to the dialog as its
    // question goes can find the dialog gone too, and leave the keyboard
    // with no window. The window the dialog belongs to takes it back.
    if (!c_.windowGone_) w_.Window().activateWindow();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    engine::ListFile file = engine::ListFileNamed(NativePath(dialog.selectedFiles().constFirst()));
    if (dialog.selectedNameFilter() == playlistFilter) file.format = engine::ListFormat::M3u8;
    if (file.format == engine::ListFormat::M3u8) {
      file.relativePaths = relative->isChecked();
      c_.relativePaths_ = file.relativePaths;
    }
    return file;
  }
  bool SaveWaiting(const std::string& file) override {
    return WaitingForTheFile(WindowWords::tr("Saving the list to:"), file);
  }
  bool OpenWaiting(const std::string& file) override {
    return WaitingForTheFile(WindowWords::tr("Reading the list from:"), file);
  }
  // While a list file is written or read: one that takes a moment shows
  // which file, and Stop. The window going ends the wait: the list stays
  // as it is, and the question about it comes next.
  bool WaitingForTheFile(const QString& doing, const std::string& file) {
    if (c_.windowGone_) return false;
    frmProgress& window = c_.Progress();
    if (!window.isVisible() && c_.saveClock_.hasExpired(kQuietSave.count())) {
      window.SetMessage(doing + QLatin1Char('\n') + QtPath(file));
      window.SetCount(0, 0);
      window.ShowProgress();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !StopRequested();
  }
  void OpenFailed(const engine::OpenFailure& failure) override {
    if (c_.windowGone_) return;
    auto* box = new QMessageBox(QMessageBox::Warning, WindowWords::tr("Vorandelix"),
                                BuildWords::OpenFailed(failure), QMessageBox::Ok, &w_.Window());
    box->setObjectName(QStringLiteral("msgOpenFailed"));
    ShowMessageBox(box, c_.Busy());
  }
  void SaveFailed(const engine::SaveFailure& failure) override {
    auto* box = new QMessageBox(QMessageBox::Warning, WindowWords::tr("Vorandelix"),
                                BuildWords::SaveFailed(failure), QMessageBox::Ok, &w_.Window());
    box->setObjectName(QStringLiteral("msgSaveFailed"));
    ShowMessageBox(box, c_.Building());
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
    if (found != steps_.end()) Restore(found->second.before);
  });
  connect(&list, &ListView::BuildStepRedone, this, [this](int step) {
    const auto found = steps_.find(step);
    if (found != steps_.end()) Restore(found->second.after);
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
  const ListState before = CurrentState();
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
    const ListState after = CurrentState();
    for (int step = stepBefore + 1; step <= stepAfter; ++step) steps_[step] = {before, after};
  }
  if (engine_.CurrentListFile() != before.listFile) emit ListFileChanged();
  emit BuildFinished();
}

ListController::ListState ListController::CurrentState() const {
  return {window_.Results().Current(), engine_.ListFileName()};
}

void ListController::Restore(const ListState& state) {
  window_.Results().Show(state.results);
  // The list Undo or Redo brings back is the one that had this name (or
  // none): Save List writes to its file, and the title names it.
  if (state.listFile == engine_.CurrentListFile()) return;
  engine_.RestoreListFile(state.listFile);
  emit ListFileChanged();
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

bool ListController::SaveList() { return RunSave(false); }

bool ListController::SaveListAs() { return RunSave(true); }

bool ListController::RunSave(bool askName) {
  // A save command during a build is refused by the engine, which says
  // why; the build's progress window stays as it is.
  if (engine_.Building()) return Saved(askName ? engine_.SaveListAs() : engine_.SaveList());
  if (engine_.Saving() || windowGone_) return false;
  // While the list is written on another thread it stays as it is, so that
  // what is marked saved is what was written.
  ListView& list = window_.List();
  const bool readOnly = list.isReadOnly();
  stopAsked_ = false;
  frmProgress& progress = Progress();
  progress.ClearStopRequest();
  progress.BuildStarted();
  saveClock_.start();
  const bool written = [&] {
    struct Restore {
      ListView& list;
      bool readOnly;
      ~Restore() { list.setReadOnly(readOnly); }
    } restore{list, readOnly};
    list.setReadOnly(true);
    return askName ? engine_.SaveListAs() : engine_.SaveList();
  }();
  EndProgress();
  const bool saved = Saved(written);
  emit SaveFinished();
  return saved;
}

bool ListController::Saved(bool written) {
  if (!written) return false;
  listFiles_.insert(engine_.ListFileName());
  window_.List().MarkSaved();
  emit ListSaved(SavedFile());
  emit ListFileChanged();
  return true;
}

QString ListController::SavedFile() const {
  // After a failed save the name is kept for the next Save List, but no
  // file of that name holds the list. A file that was written (or opened)
  // holds it, or an earlier state of it: Undo of an Open List brings back
  // the list of the file before.
  const std::string& file = engine_.ListFileName();
  return file.empty() || !listFiles_.contains(file) ? QString() : QtPath(file);
}

void ListController::OpenList() {
  // During a build or a save the engine refuses, saying why.
  if (Busy()) {
    engine_.OpenList(std::string());
    return;
  }
  if (windowGone_) return;
  const QString file = AskOpenFileName();
  if (file.isEmpty() || windowGone_ || Busy()) return;
  ListView& list = window_.List();
  const ListState before = CurrentState();
  const int stepBefore = list.BuildStep();
  // While the file is read the list stays as it is: an edit made meanwhile
  // would go with the list the opened one replaces, without a question.
  const bool readOnly = list.isReadOnly();
  stopAsked_ = false;
  frmProgress& progress = Progress();
  progress.ClearStopRequest();
  progress.BuildStarted();
  saveClock_.start();
  list.setReadOnly(true);
  const bool opened = engine_.OpenList(NativePath(file));
  list.setReadOnly(readOnly);
  // The opened list is one undo step: Undo brings back the list it replaced,
  // with its file and its figures.
  list.EndUndoStep();
  EndProgress();
  if (opened && !windowGone_) {
    // No build made it: the count of its lines is all there is to show.
    window_.Results().Show({});
    const int stepAfter = list.BuildStep();
    const ListState after = CurrentState();
    for (int step = stepBefore + 1; step <= stepAfter; ++step) steps_[step] = {before, after};
    // The list is what its file holds.
    listFiles_.insert(engine_.ListFileName());
    list.MarkSaved();
    emit ListFileChanged();
  }
  emit SaveFinished();
}

QString ListController::AskOpenFileName() {
  QFileDialog dialog(&window_.Window(), WindowWords::tr("Open List"));
  dialog.setObjectName(QStringLiteral("dlgOpenList"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilters({WindowWords::tr("Lists and playlists (*.txt *.m3u8 *.m3u)"),
                         PlaylistFilter(),
                         QCoreApplication::translate("frmVorandelix", "Text files (*.txt)"),
                         QCoreApplication::translate("frmVorandelix", "All files (*)")});
  const std::string& current = engine_.ListFileName();
  dialog.setDirectory(current.empty() ? window_.StartFolder()
                                      : QFileInfo(QtPath(current)).absolutePath());
  const int answer = dialog.exec();
  // As after the save dialog: the window takes the keyboard back.
  if (!windowGone_) window_.Window().activateWindow();
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void ListController::PlayList() {
  int line = 0, index = 0;
  window_.List().getCursorPosition(&line, &index);
  Play(static_cast<std::size_t>(std::max(line, 0)));
}

void ListController::PlayListFromTop() { Play(0); }

void ListController::Play(std::size_t startLine) {
  const auto tell = [this](const QString& words) {
    auto* box = new QMessageBox(QMessageBox::Information, WindowWords::tr("Play List"), words,
                                QMessageBox::Ok, &window_.Window());
    box->setObjectName(QStringLiteral("msgPlayList"));
    ShowMessageBox(box, Busy());
  };
  ListView& list = window_.List();
  if (list.IsEmpty()) {
    tell(WindowWords::tr("The list is empty: there is nothing to play."));
    return;
  }
  const host::PlayRequest request{list.Text(), startLine, LoadPlayOptions()};
  const host::PlayOutcome outcome =
      player_ != nullptr ? player_->Play(request) : host::PlayOutcome{};
  const QString words = PlayWords(outcome);
  if (!words.isEmpty()) tell(words);
  if (outcome.result != host::PlayOutcome::Result::Started) return;

  // The show has begun; what it passes over is said beside it, without
  // holding the window.
  const QString skipped = PlaySkippedWords(outcome);
  if (!skipped.isEmpty()) {
    auto* box = new QMessageBox(QMessageBox::Information, WindowWords::tr("Play List"), skipped,
                                QMessageBox::Ok, &window_.Window());
    box->setObjectName(QStringLiteral("msgPlaySkips"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The window stays the user's meanwhile.
    box->setWindowModality(Qt::NonModal);
    box->show();
  }
  openPlayers_ = outcome.open;
  window_.Results().ShowPlaying(PlayingWords(outcome));
  if (playersShown_ == nullptr) {
    playersShown_ = new QTimer(this);
    playersShown_->setInterval(1000);
    connect(playersShown_, &QTimer::timeout, this, &ListController::ShowOpenPlayers);
  }
  playersShown_->start();
}

void ListController::ShowOpenPlayers() {
  const int open = player_ != nullptr ? player_->OpenPlayers() : 0;
  if (open == openPlayers_) return;
  openPlayers_ = open;
  window_.Results().ShowPlaying(OpenPlayersWords(open));
  if (open == 0) playersShown_->stop();
}

void ListController::StopBuild() { stopAsked_ = true; }

void ListController::WindowGoes() {
  windowGone_ = true;
  if (progress_ != nullptr) progress_->hide();
}

}  // namespace vorandelix::windows
