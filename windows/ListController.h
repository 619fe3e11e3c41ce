#pragma once

#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <chrono>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ResultsShown.h"
#include "engine/AddFiles.h"
#include "engine/EngineView.h"
#include "host/FileSystem.h"
#include "host/Player.h"
#include "host/TextCollator.h"

namespace vorandelix::windows {

// What Save List As's dialog was answered with.
struct SaveFileChoice {
  // The file, in Qt's form ('/').
  QString file;
  // The playlist type was chosen; otherwise the name decides.
  bool playlist = false;
  // "Paths relative to the playlist's folder", ticked or not.
  bool relativePaths = false;
};

// Why the list on screen may go.
enum class ListGoes { Opening, Closing };

// What the list's controller needs of the window it serves: the settings a
// build reads, the list and the results it changes, the progress window,
// and the dialogs and messages of its commands. It speaks in verbs; which
// widgets carry them out is the window's own business.
class ListWindow {
 public:
  // The messages the commands give.
  enum class Notice {
    SaveFailed,   // a warning
    OpenFailed,   // a warning
    Play,         // what Play List says
    PlaySkipped,  // what a show that has begun passes over: it never holds the window
  };
  // The answers to "save the list first?".
  enum class Answer { Save, Discard, Cancel };

  virtual ~ListWindow() = default;

  // --- The settings of a build --------------------------------------------
  // The folder open for listing, in Qt's form ('/').
  virtual QString StartFolder() = 0;
  virtual bool IncludeParent() = 0;
  virtual bool LevelChecked(engine::LevelBox box) = 0;
  // The selected file pattern.
  virtual QString FilePattern() = 0;
  // The names of folders to leave out.
  virtual QString LeaveOutFolders() = 0;
  // The order of the lines a build adds, and the seed typed for a shuffle
  // (digits; empty when none was typed).
  virtual engine::ListOrder Order() = 0;
  virtual QString ShuffleSeed() = 0;
  // Makes what was typed into the settings (a folder, a pattern) the
  // settings a build reads. Returns false, after telling the user why, when
  // one of them is refused.
  virtual bool CommitTypedSettings() = 0;

  // --- The list -------------------------------------------------------------
  // The list as UTF-8 bytes, as shown; valid until the list changes or
  // events are handled.
  virtual std::string_view ListText() = 0;
  // Puts `text` in place of the whole list (locked or not), or after it, as
  // edits of the build step under way.
  virtual void ReplaceList(std::string_view text) = 0;
  virtual void AppendToList(std::string_view text) = 0;
  // About `bytes` are about to be appended: the list may make room for them
  // at once.
  virtual void ExpectAppend(std::size_t bytes) = 0;
  // Ends the build step the edits go into; the number of the last one (0
  // before the first).
  virtual void EndBuildStep() = 0;
  virtual int BuildStep() = 0;
  virtual bool ListEmpty() = 0;
  // The list differs from what was last marked saved.
  virtual bool ListChanged() = 0;
  virtual void MarkListSaved() = 0;
  // A locked list takes no edits from the user.
  virtual bool ListLocked() = 0;
  virtual void LockList(bool locked) = 0;
  // The line the caret is on, from 0.
  virtual int CaretLine() = 0;

  // --- Results --------------------------------------------------------------
  virtual ResultsShown ShownResults() = 0;
  virtual void ShowResults(const ResultsShown& shown) = 0;
  // The report of a build that ended.
  virtual void ShowReport(const engine::BuildReport& report) = 0;
  // The line about the lists playing; empty hides it.
  virtual void ShowPlaying(const QString& words) = 0;

  // --- The progress window ----------------------------------------------------
  // A build (or a wait for the file system) starts: the window may show
  // from now on, and not before.
  virtual void ProgressStarts() = 0;
  // Shows `message` and the count `done` of `total` (none when `total` is
  // 0), making the window visible if it is not.
  virtual void ShowProgress(const QString& message, std::int64_t done, std::int64_t total) = 0;
  virtual bool ProgressShown() = 0;
  // The build or the wait has ended: the window goes, and the main window
  // has the keyboard back.
  virtual void ProgressEnds() = 0;
  virtual void HideProgress() = 0;
  // The progress window's Stop, asked for and forgotten.
  virtual bool StopRequested() = 0;
  virtual void ClearStopRequest() = 0;

  // --- Asking and telling -----------------------------------------------------
  // Save List As: the file to write the list to, starting in `folder`, the
  // relative paths' box as `relativePaths` says; nothing when cancelled.
  virtual std::optional<SaveFileChoice> AskSaveFile(const QString& folder,
                                                    bool relativePaths) = 0;
  // Open List: the list file to open, starting in `folder`; empty when
  // cancelled.
  virtual QString AskOpenFile(const QString& folder) = 0;
  // The list has changes not saved, and is about to go.
  virtual Answer AskToSaveChanges(ListGoes why) = 0;
  // Tells the user `words`. While `busy` (a build or a save runs, and the
  // caller is inside one of its event yields) the message does not wait
  // for its answer.
  virtual void Tell(Notice notice, const QString& words, bool busy) = 0;
};

// The commands of the list (New List, Append List, Open List, Save List,
// Save List As)
// and the list engine they run, against the window they serve. It keeps the
// results panel describing the list on screen: Undo and Redo of a build
// bring back the figures of the list they bring back.
class ListController final : public QObject {
  Q_OBJECT

 public:
  ListController(host::FileSystem& files, const host::TextCollator& collator, ListWindow& window,
                 QObject* parent = nullptr);
  ~ListController() override;

  engine::ListEngine& Engine() { return engine_; }
  bool Building() const { return engine_.Building(); }
  // A build runs, or a save waits for the file system: the window is inside
  // one of their event yields.
  bool Busy() const { return engine_.Building() || engine_.Saving() || engine_.Opening(); }

  void NewList();
  void AppendList();
  // True when the list was written.
  bool SaveList();
  bool SaveListAs();
  // Open List: asks whether the list on screen may go (MayLetListGo), then
  // for a list file (plain or M3U8), and puts its list in place of the one
  // on screen, as one undo step; the list is then that file's, saved. A
  // file that cannot be opened is reported and changes nothing.
  void OpenList();
  // Whether the list may go: it is saved, or the user said to save it (and
  // it was) or to discard it. Asks when it holds changes not saved.
  bool MayLetListGo(ListGoes why);
  // The list's file, once the list (or an earlier state of it) was written
  // there or opened from there; empty otherwise.
  QString SavedFile() const;
  // Plays the list as shown, edits included, saved or not, in the user's
  // slideshow program, from the caret's line, as Play Options say; says why
  // when it cannot.
  void PlayList();
  // The same from the list's first line.
  void PlayListFromTop();
  // What plays the list; without one, Play List says it is not available.
  void SetPlayer(host::Player* player) { player_ = player; }

  // Ends a running build at its next check, as Stop does.
  void StopBuild();
  // Undo took back the build step `step` of the list, or Redo brought it
  // back: Results shows what it showed then.
  void BuildStepUndone(int step);
  void BuildStepRedone(int step);
  // The window is going: nothing more is shown.
  void WindowGoes();

 signals:
  // A build starts.
  void BuildStarting();
  // A build has ended and its report is shown.
  void BuildFinished();
  // The list was written to `file`.
  void ListSaved(const QString& file);
  // A save (or Open List) that waited for the file system has ended.
  void SaveFinished();
  // The file that holds the list changed: it was saved to another one, a
  // new list has none yet, or Undo or Redo brought back a list with another.
  void ListFileChanged();

 private:
  class View;

  void RunBuild(std::string_view listMode);
  void EndProgress();
  void ShowReport(const engine::BuildReport& report);
  // Runs Save List, or Save List As, with the progress window standing by
  // for a file system that is slow to answer.
  bool RunSave(bool askName);
  // After a save: `written` when the list was written, then the list is
  // marked saved and the file named. Returns `written`.
  bool Saved(bool written);
  // Save List As's dialog, and the file it chose.
  engine::ListFile AskListFile();

  ListWindow& window_;
  std::unique_ptr<View> view_;
  engine::ListEngine engine_;
  host::Player* player_ = nullptr;
  // While players started here are open, Results says how many.
  void Play(std::size_t startLine);
  void ShowOpenPlayers();
  QTimer* playersShown_ = nullptr;
  int openPlayers_ = 0;
  bool windowGone_ = false;
  bool stopAsked_ = false;
  bool committing_ = false;
  // The files the list was written to or opened from.
  std::set<std::string> listFiles_;
  // The last choice of "Paths relative to the playlist's folder".
  bool relativePaths_ = false;
  // Since the save under way started; the progress window shows once it
  // has taken longer than kQuietSave.
  QElapsedTimer saveClock_;
  static constexpr std::chrono::milliseconds kQuietSave{300};

  // What Results showed, and the list file's name, before and after each
  // build step of the list, by the step's number.
  struct ListState {
    ResultsShown results;
    engine::ListFile listFile;
  };
  struct StepResults {
    ListState before, after;
  };
  ListState CurrentState() const;
  void Restore(const ListState& state);
  std::map<int, StepResults> steps_;
};

}  // namespace vorandelix::windows
