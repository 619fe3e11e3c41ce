#include "ListController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>

#include "BuildWords.h"
#include "Paths.h"
#include "PlayOptions.h"
#include "PlayWords.h"
#include "WindowWords.h"

namespace vorandelix::windows {

// The engine's way into the windows: its four roles, played through the
// window the controller serves (its settings, its list, its progress window
// and its dialogs).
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
  // ListText() hands out is the window's own buffer.
  std::string_view ListText() override { return w_.ListText(); }
  void SetListText(std::string text) override {
    // The window is going: loading the lines of a stopped build would only
    // hold up the end of the program.
    if (c_.windowGone_) return;
    // Open List keeps the list from the user's edits while it reads, not
    // from the list it has read.
    w_.ReplaceList(text);
  }
  void AppendListText(std::string_view text) override {
    if (c_.windowGone_) return;
    w_.AppendToList(text);
  }
  void ExpectAppend(std::size_t bytes) override {
    if (c_.windowGone_) return;
    w_.ExpectAppend(bytes);
  }

  void ShowProgress(const engine::BuildProgress& progress) override {
    if (c_.windowGone_) return;
    w_.ShowProgress(BuildWords::Progress(progress), progress.folderNumber,
                    progress.folderCount);
  }
  bool StopRequested() override {
    return c_.windowGone_ || c_.stopAsked_ || w_.StopRequested();
  }
  void ClearStopRequest() override {
    c_.stopAsked_ = false;
    w_.ClearStopRequest();
  }
  void BuildEnded(const engine::BuildReport& report) override { c_.ShowReport(report); }

  engine::ListFile AskListFile() override { return c_.AskListFile(); }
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
    if (!w_.ProgressShown() && c_.saveClock_.hasExpired(kQuietSave.count())) {
      w_.ShowProgress(doing + QLatin1Char('\n') + QtPath(file), 0, 0);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !StopRequested();
  }
  void OpenFailed(const engine::OpenFailure& failure) override {
    if (c_.windowGone_) return;
    w_.Tell(ListWindow::Notice::OpenFailed, BuildWords::OpenFailed(failure), c_.Busy());
  }
  void SaveFailed(const engine::SaveFailure& failure) override {
    w_.Tell(ListWindow::Notice::SaveFailed, BuildWords::SaveFailed(failure), c_.Building());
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
      engine_(files, collator, {*view_, *view_, *view_, *view_}) {}

ListController::~ListController() = default;

void ListController::BuildStepUndone(int step) {
  const auto found = steps_.find(step);
  if (found != steps_.end()) Restore(found->second.before);
}

void ListController::BuildStepRedone(int step) {
  const auto found = steps_.find(step);
  if (found != steps_.end()) Restore(found->second.after);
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
  const ListState before = CurrentState();
  const int stepBefore = window_.BuildStep();
  emit BuildStarting();
  window_.ProgressStarts();
  engine_.BuildList(std::string(), listMode);
  window_.EndBuildStep();
  EndProgress();
  if (windowGone_) {
    emit BuildFinished();
    return;
  }

  const int stepAfter = window_.BuildStep();
  if (stepAfter != stepBefore) {
    const ListState after = CurrentState();
    for (int step = stepBefore + 1; step <= stepAfter; ++step) steps_[step] = {before, after};
  }
  if (engine_.CurrentListFile() != before.listFile) emit ListFileChanged();
  emit BuildFinished();
}

ListController::ListState ListController::CurrentState() const {
  return {window_.ShownResults(), engine_.ListFileName()};
}

void ListController::Restore(const ListState& state) {
  window_.ShowResults(state.results);
  // The list Undo or Redo brings back is the one that had this name (or
  // none): Save List writes to its file, and the title names it.
  if (state.listFile == engine_.CurrentListFile()) return;
  engine_.RestoreListFile(state.listFile);
  emit ListFileChanged();
}

void ListController::EndProgress() { window_.ProgressEnds(); }

void ListController::ShowReport(const engine::BuildReport& report) {
  if (windowGone_) return;
  window_.ShowReport(report);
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
  const bool locked = window_.ListLocked();
  stopAsked_ = false;
  window_.ClearStopRequest();
  window_.ProgressStarts();
  saveClock_.start();
  const bool written = [&] {
    struct Restore {
      ListWindow& window;
      bool locked;
      ~Restore() { window.LockList(locked); }
    } restore{window_, locked};
    window_.LockList(true);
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
  window_.MarkListSaved();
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

bool ListController::MayLetListGo(ListGoes why) {
  if (!window_.ListChanged() || window_.ListEmpty()) return true;
  switch (window_.AskToSaveChanges(why)) {
    case ListWindow::Answer::Save:
      return SaveList();
    case ListWindow::Answer::Discard:
      return true;
    case ListWindow::Answer::Cancel:
      break;
  }
  return false;
}

void ListController::OpenList() {
  // During a build or a save the engine refuses, saying why; the question
  // would come too early.
  if (!Busy() && !MayLetListGo(ListGoes::Opening)) return;
  if (Busy()) {
    engine_.OpenList(std::string());
    return;
  }
  if (windowGone_) return;
  const std::string& current = engine_.ListFileName();
  const QString file = window_.AskOpenFile(
      current.empty() ? window_.StartFolder() : QFileInfo(QtPath(current)).absolutePath());
  if (file.isEmpty() || windowGone_ || Busy()) return;
  const ListState before = CurrentState();
  const int stepBefore = window_.BuildStep();
  // While the file is read the list stays as it is: an edit made meanwhile
  // would go with the list the opened one replaces, without a question.
  const bool locked = window_.ListLocked();
  stopAsked_ = false;
  window_.ClearStopRequest();
  window_.ProgressStarts();
  saveClock_.start();
  window_.LockList(true);
  const bool opened = engine_.OpenList(NativePath(file));
  window_.LockList(locked);
  // The opened list is one undo step: Undo brings back the list it replaced,
  // with its file and its figures.
  window_.EndBuildStep();
  EndProgress();
  if (opened && !windowGone_) {
    // No build made it: the count of its lines is all there is to show.
    window_.ShowResults({});
    const int stepAfter = window_.BuildStep();
    const ListState after = CurrentState();
    for (int step = stepBefore + 1; step <= stepAfter; ++step) steps_[step] = {before, after};
    // The list is what its file holds.
    listFiles_.insert(engine_.ListFileName());
    window_.MarkListSaved();
    emit ListFileChanged();
  }
  emit SaveFinished();
}

engine::ListFile ListController::AskListFile() {
  const std::optional<SaveFileChoice> choice =
      window_.AskSaveFile(window_.StartFolder(), relativePaths_);
  if (!choice || choice->file.isEmpty()) return {};
  engine::ListFile file = engine::ListFileNamed(NativePath(choice->file));
  if (choice->playlist) file.format = engine::ListFormat::M3u8;
  if (file.format == engine::ListFormat::M3u8) {
    file.relativePaths = choice->relativePaths;
    relativePaths_ = file.relativePaths;
  }
  return file;
}

void ListController::PlayList() {
  Play(static_cast<std::size_t>(std::max(window_.CaretLine(), 0)));
}

void ListController::PlayListFromTop() { Play(0); }

void ListController::Play(std::size_t startLine) {
  const auto tell = [this](const QString& words) {
    window_.Tell(ListWindow::Notice::Play, words, Busy());
  };
  if (window_.ListEmpty()) {
    tell(WindowWords::tr("The list is empty: there is nothing to play."));
    return;
  }
  const host::PlayRequest request{window_.ListText(), startLine, LoadPlayOptions()};
  const host::PlayOutcome outcome =
      player_ != nullptr ? player_->Play(request) : host::PlayOutcome{};
  const QString words = PlayWords(outcome);
  if (!words.isEmpty()) tell(words);
  if (outcome.result != host::PlayOutcome::Result::Started) return;

  // The show has begun; what it passes over is said beside it, without
  // holding the window.
  const QString skipped = PlaySkippedWords(outcome);
  if (!skipped.isEmpty()) window_.Tell(ListWindow::Notice::PlaySkipped, skipped, Busy());
  openPlayers_ = outcome.open;
  window_.ShowPlaying(PlayingWords(outcome));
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
  window_.ShowPlaying(OpenPlayersWords(open));
  if (open == 0) playersShown_->stop();
}

void ListController::StopBuild() { stopAsked_ = true; }

void ListController::WindowGoes() {
  windowGone_ = true;
  window_.HideProgress();
}

}  // namespace vorandelix::windows

#include "moc_ListController.cpp"
