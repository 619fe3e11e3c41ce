#pragma once

#include <QCoreApplication>
#include <QSize>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QSplitter;
class QWidget;

namespace vorandelix::host {
class FileSystem;
}

namespace vorandelix::windows {

class FindBar;
class FolderChooser;
class ListView;
class PatternBox;
class PreviewPane;
class ResultsPanel;

// The size a new window opens at, on a screen whose free area is
// `available`: the `designed` window in its proportions, scaled up to a
// fair share of the screen, never smaller than designed unless the screen
// is, never larger than the screen.
QSize FirstWindowSize(QSize designed, QSize available);

// The main window's elements, their names, captions and tooltips, the
// layout that places them, the keyboard order and the menus: all in one
// place. The window itself wires them to what they do.
struct MainForm {
  Q_DECLARE_TR_FUNCTIONS(vorandelix::windows::frmVorandelix)

 public:
  // Lays out the window around `chooser` (the drive list, the path field
  // and the folder tree). The preview reads the files of the list through
  // `files`.
  void SetUp(QMainWindow* window, FolderChooser* chooser, host::FileSystem& files);

  FolderChooser* chooser = nullptr;
  QPushButton* cmdProcess = nullptr;
  QPushButton* cmdAddFiles = nullptr;
  QPushButton* cmdSave = nullptr;
  // The column of settings right of the folder chooser: the buttons above,
  // the level boxes, the pattern and the results below. Its width is fixed.
  QWidget* frmSettings = nullptr;
  QGroupBox* frmInclude = nullptr;
  QCheckBox* chkIncludeParent = nullptr;
  QCheckBox* chkInclude1Level = nullptr;
  QCheckBox* chkInclude2Level = nullptr;
  QCheckBox* chkInclude3Level = nullptr;
  QCheckBox* chkIncludeSubdirectories = nullptr;
  QLabel* lblFileType = nullptr;
  PatternBox* cmbFileType = nullptr;
  QLabel* lblLeaveOut = nullptr;
  QLineEdit* txtLeaveOut = nullptr;
  // The order of the lines a build adds, and the seed of a shuffle (empty:
  // a new one each build). The seed box is enabled for a shuffle only.
  QLabel* lblOrder = nullptr;
  QComboBox* cmbOrder = nullptr;
  QLabel* lblSeed = nullptr;
  QLineEdit* txtSeed = nullptr;
  ResultsPanel* frmResults = nullptr;

  // The list area below the settings: the list, the preview of the caret's
  // line beside it (a splitter between them; only the preview can be
  // closed), and the find bar under both, hidden until asked for.
  QWidget* frmListArea = nullptr;
  QSplitter* splListArea = nullptr;
  ListView* rtxList = nullptr;
  PreviewPane* frmPreview = nullptr;
  FindBar* frmFind = nullptr;
  // Between the settings and the list area.
  QSplitter* splList = nullptr;

  QMenu* mnuFile = nullptr;
  QAction* mnuProcess = nullptr;
  QAction* mnuAppend = nullptr;
  QAction* mnuOpen = nullptr;
  QAction* mnuSave = nullptr;
  QAction* mnuSaveAs = nullptr;
  QAction* mnuPlay = nullptr;
  QAction* mnuPlayTop = nullptr;
  QAction* mnuPlayOptions = nullptr;
  QAction* mnuExit = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuUndo = nullptr;
  QAction* mnuRedo = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelp2 = nullptr;
  QAction* mnuAbout = nullptr;
};

}  // namespace vorandelix::windows
