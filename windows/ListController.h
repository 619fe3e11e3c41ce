#pragma once

#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <chrono>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "ResultsPanel.h"
#include "engine/AddFiles.h"
#include "engine/EngineView.h"
#include "host/FileSystem.h"
#include "host/Player.h"
#include "host/TextCollator.h"

class QWidget;

namespace vorandelix::windows {

class ListView;
class frmProgress;

// What the list's controller needs of the window it serves: the settings a
// build reads, and the places its results go.
class ListWindow {
 public:
  virtual ~ListWindow() = default;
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
  virtual ListView& List() = 0;
  virtual ResultsPanel& Results() = 0;
  // The window dialogs and the progress window belong to.
  virtual QWidget& Window() = 0;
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
  // Created, hidden, the first time a build uses it.
  frmProgress& Progress();
  bool HasProgress() const { return progress_ != nullptr; }

  void NewList();
  void AppendList();
  // True when the list was written.
  bool SaveList();
  bool SaveListAs();
  // Open List: asks for a list file (plain or M3U8) and puts its list in
  // place of the one on screen, as one undo step; the list is then that
  // file's, saved. Whether the list on screen may go is the window's
  // question, asked before. A file that cannot be opened is reported and
  // changes nothing.
  void OpenList();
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
  // Open List's dialog; the chosen file, or empty when cancelled.
  QString AskOpenFileName();

  ListWindow& window_;
  std::unique_ptr<View> view_;
  engine::ListEngine engine_;
  frmProgress* progress_ = nullptr;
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
    ResultsPanel::Shown results;
    engine::ListFile listFile;
  };
  struct StepResults {
    ListState before, after;
  };
  ListState CurrentState() const;
  void Restore(const ListState& state);
  std::map<int, StepResults> steps_;
  ResultsPanel::Shown beforeBuild_;
  int stepBeforeBuild_ = 0;
};

}  // namespace vorandelix::windows
