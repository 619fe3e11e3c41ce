#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "engine/AddFiles.h"
#include "engine/EngineView.h"
#include "host/FileSystem.h"
#include "host/TextCollator.h"
#include "host/Volumes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeView;

namespace vorandelix::windows {

class FolderSortModel;
class ListView;
class frmProgress;

// The main window: the settings of a build, the list, and the commands.
class frmVorandelix : public QMainWindow {
  Q_OBJECT

 public:
  frmVorandelix(host::FileSystem& files, const host::TextCollator& collator,
                host::Volumes& volumes, QWidget* parent = nullptr);
  ~frmVorandelix() override;

  engine::ListEngine& Engine() { return engine_; }
  // Created, hidden, the first time a build uses it.
  frmProgress& Progress();
  bool HasProgress() const { return progress_ != nullptr; }

  // The folder open in the folder list: the folder a build reads.
  const QString& OpenFolder() const { return openFolder_; }
  // Opens `folder` in the drive list and the folder list. Returns false,
  // with `problem` saying why, when it is not a folder that can be read;
  // then nothing changes.
  bool OpenFolder(const QString& folder, QString* problem = nullptr);

  // The commands.
  void NewList();
  void AppendList();
  void SaveList();
  void SaveListAs();

  // Makes the pattern typed into the pattern list's field the selected
  // entry. Returns false, after telling the user why, when it cannot be a
  // pattern; the selection then stays as it was.
  bool CommitTypedPattern();
  // Opens the folder typed into the path field, as Enter does. Returns
  // false, after telling the user why, when it cannot be opened; the field
  // then shows the open folder again.
  bool CommitTypedFolder();

  // Elements, named as in the program's documentation.
  QComboBox* Drive1 = nullptr;
  QLineEdit* txtFolder = nullptr;
  QTreeView* Dir1 = nullptr;
  QPushButton* cmdProcess = nullptr;
  QPushButton* cmdAddFiles = nullptr;
  QPushButton* cmdSave = nullptr;
  QGroupBox* frmInclude = nullptr;
  QCheckBox* chkIncludeParent = nullptr;
  QCheckBox* chkInclude1Level = nullptr;
  QCheckBox* chkInclude2Level = nullptr;
  QCheckBox* chkInclude3Level = nullptr;
  QCheckBox* chkIncludeSubdirectories = nullptr;
  QLabel* lblFileType = nullptr;
  QComboBox* cmbFileType = nullptr;
  QGroupBox* frmResults = nullptr;
  QLabel* lblStats = nullptr;
  QPlainTextEdit* txtProblems = nullptr;
  ListView* rtxList = nullptr;
  // Between the settings and the list.
  QSplitter* splList = nullptr;

  QMenu* mnuFile = nullptr;
  QAction* mnuProcess = nullptr;
  QAction* mnuAppend = nullptr;
  QAction* mnuSave = nullptr;
  QAction* mnuSaveAs = nullptr;
  QAction* mnuExit = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelp2 = nullptr;
  QAction* mnuAbout = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class View;

  void CreateElements();
  void CreateMenus();
  void LayOut();
  void FillPatterns();
  void FillDrives(const QString& mustHold);
  void ConnectLevelBoxes();
  void DriveChosen(int index);
  void FolderChosen(const QModelIndex& index);
  void FolderFieldLeft();
  void ScrollToOpenFolder();
  void EndProgress();
  void ShowFolder(const QString& folder, const QString& volumeRoot);
  QString ReadableFolderProblem(const QString& folder);
  QString DroppedFolder(const QMimeData* mime);
  void RunBuild(std::string_view listMode);
  void ShowReport(const engine::BuildReport& report);
  void ShowListFileName();

  host::FileSystem& files_;
  host::Volumes& volumes_;
  const host::TextCollator& collator_;
  std::unique_ptr<View> view_;
  engine::ListEngine engine_;
  frmProgress* progress_ = nullptr;
  QFileSystemModel* folderModel_ = nullptr;
  FolderSortModel* folderOrder_ = nullptr;
  // Keep the open folder in sight while the tree loads.
  bool followOpenFolder_ = false;

  QString openFolder_;
  // The list file the list was last written to.
  std::string savedListFile_;
  bool committingPattern_ = false;
  bool closing_ = false;
};

}  // namespace vorandelix::windows
