#pragma once

#include <QMainWindow>

#include <memory>

#include "ListController.h"
#include "ListLines.h"
#include "host/FileSystem.h"
#include "host/Opener.h"
#include "host/PictureDates.h"
#include "host/Player.h"
#include "host/TextCollator.h"
#include "host/Volumes.h"

namespace vorandelix::windows {

class FolderChooser;
class frmProgress;
struct MainForm;

// The main window: the folder chooser, the settings of a build, the list and
// its results, and the commands. It composes its parts and wires them; what
// they do is theirs.
class frmVorandelix : public QMainWindow, private ListWindow {
  Q_OBJECT

 public:
  frmVorandelix(host::FileSystem& files, const host::TextCollator& collator,
                host::Volumes& volumes, QWidget* parent = nullptr);
  ~frmVorandelix() override;

  engine::ListEngine& Engine() { return controller_->Engine(); }
  // Created, hidden, the first time a build uses it.
  frmProgress& Progress();
  bool HasProgress() const { return progress_ != nullptr; }

  // The folder open in the folder list: the folder a build reads.
  const QString& OpenFolder() const;
  // Opens `folder` in the drive list and the folder list. Returns false,
  // with `problem` saying why, when it is not a folder that can be read;
  // then nothing changes.
  bool OpenFolder(const QString& folder, QString* problem = nullptr);

  // The commands.
  void NewList() { controller_->NewList(); }
  void AppendList() { controller_->AppendList(); }
  void SaveList() { controller_->SaveList(); }
  void SaveListAs() { controller_->SaveListAs(); }
  // Asks about a list not saved, as closing does, then opens a list file.
  void OpenList() { controller_->OpenList(); }
  void PlayList() { controller_->PlayList(); }
  void PlayListFromTop() { controller_->PlayListFromTop(); }

  // Where builds ordered by date taken read the dates.
  void SetPictureDates(std::shared_ptr<host::PictureDates> dates) {
    controller_->Engine().SetPictureDates(std::move(dates));
  }

  // Brings back the settings the window had when it last closed (the
  // folder, the pattern, the boxes, the order, the folders to leave out,
  // the window's size and its bars), and keeps them again when it closes.
  // `folderGiven` (from the command line) is opened rather than the
  // remembered folder. Folders are checked on the file system's readers
  // once the window is up: one that has gone leaves the window where it
  // starts, and one given that cannot be opened says why.
  void RememberSettings(const QString& folderGiven = {});
  // Keeps the settings for the next run.
  void SaveSettings();

  // What plays the list; without one, Play List says it is not available.
  void SetPlayer(host::Player* player) { controller_->SetPlayer(player); }
  // Opens a double-clicked line's file; Qt's desktop services while unset.
  void SetOpener(host::FileOpener* opener) { doubleClick_->SetOpener(opener); }

 signals:
  // The folder RememberSettings was to open has been checked: it is open,
  // or it was left, and anything said about it has been answered.
  void StartFolderChecked();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // ListWindow
  QString StartFolder() override;
  bool IncludeParent() override;
  bool LevelChecked(engine::LevelBox box) override;
  QString FilePattern() override;
  QString LeaveOutFolders() override;
  engine::ListOrder Order() override;
  QString ShuffleSeed() override;
  bool CommitTypedSettings() override;
  std::string_view ListText() override;
  void ReplaceList(std::string_view text) override;
  void AppendToList(std::string_view text) override;
  void ExpectAppend(std::size_t bytes) override;
  void EndBuildStep() override;
  int BuildStep() override;
  bool ListEmpty() override;
  bool ListChanged() override;
  void MarkListSaved() override;
  bool ListLocked() override;
  void LockList(bool locked) override;
  int CaretLine() override;
  ResultsShown ShownResults() override;
  void ShowResults(const ResultsShown& shown) override;
  void ShowReport(const engine::BuildReport& report) override;
  void ShowPlaying(const QString& words) override;
  void ProgressStarts() override;
  void ShowProgress(const QString& message, std::int64_t done, std::int64_t total) override;
  bool ProgressShown() override;
  void ProgressEnds() override;
  void HideProgress() override;
  bool StopRequested() override;
  void ClearStopRequest() override;
  std::optional<SaveFileChoice> AskSaveFile(const QString& folder, bool relativePaths) override;
  QString AskOpenFile(const QString& folder) override;
  Answer AskToSaveChanges(ListGoes why) override;
  void Tell(Notice notice, const QString& words, bool busy) override;

  void ConnectCommands();
  void ConnectLevelBoxes();
  // Undo and Redo on the list; the keys the menus show follow the focus.
  void ConnectEditMenu();
  void ShowEditKeys(QWidget* focus);
  // The preview follows the list's caret; a double-click opens a line's file.
  void ConnectListViews(host::FileSystem& files);
  void ShowTitle();
  // After a dialog: the window takes the keyboard back, unless it is going.
  void TakeKeyboardBack();

  std::unique_ptr<MainForm> form_;
  FolderChooser* chooser_ = nullptr;
  ListController* controller_ = nullptr;
  frmProgress* progress_ = nullptr;
  DoubleClickOpener* doubleClick_ = nullptr;
  // The user asked to close during a build: the build is stopped, and the
  // window asks about the list once it has.
  bool closeAfterBuild_ = false;
  bool closing_ = false;
  bool remember_ = false;
};

}  // namespace vorandelix::windows
