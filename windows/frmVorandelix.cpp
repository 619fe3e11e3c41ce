#include "frmVorandelix.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "BuildWords.h"
#include "FolderTree.h"
#include "HelpAbout.h"
#include "ListView.h"
#include "WindowIcon.h"
#include "frmProgress.h"
#include "host/Platform.h"

namespace vorandelix::windows {
namespace {

// Sizes are given in twips; at 96 dots per inch a pixel is 15 of them.
constexpr int Px(int twips) { return twips / 15; }

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Paths reach the host and the engine in the platform's own form (with
// backslashes on Windows); Qt's widgets hold them with '/'.
std::string NativePath(const QString& path) {
  return ToUtf8(QDir::toNativeSeparators(path));
}
QString QtPath(const std::string& path) {
  return QDir::fromNativeSeparators(FromUtf8(path));
}

const char* const kPatterns[] = {
    "*.jpg", "*.gif", "*.bmp", "*.tif", "*.avi", "*.mpg", "*.mpeg", "*.png",
    "*.lwf", "*.pcx", "*.tga", "*.pcd", "*.ras", "*.rle", "*.dib", "*.ico",
    "*.cur", "*.ani", "*.wav", "*.mid", "*.rmi", "*.aif", "*.wmf", "*.emf",
    "*.ppm", "*.pgm", "*.iff", "*.lbm", "*.psd", "*.cpt", "*.clp", "*.eps",
    "*.cam", "*.mov", "*.g3",  "*.*"};

// The drive list reads the mounted volumes again whenever it opens, so a
// stick plugged in after the start shows up.
class DriveList final : public QComboBox {
 public:
  std::function<void()> beforePopup;
  void showPopup() override {
    if (beforePopup) beforePopup();
    QComboBox::showPopup();
  }
};

class StopAtFirstEntry final : public host::EntryVisitor {
 public:
  bool Visit(const host::FolderEntry&) override { return false; }
};

}  // namespace

// The engine's way into the windows.
class frmVorandelix::View final : public engine::EngineView {
 public:
  explicit View(frmVorandelix& window) : w_(window) {}

  std::string StartFolder() override { return NativePath(w_.openFolder_); }
  bool IncludeParent() override { return w_.chkIncludeParent->isChecked(); }
  bool LevelChecked(engine::LevelBox box) override {
    switch (box) {
      case engine::LevelBox::OneLevel:
        return w_.chkInclude1Level->isChecked();
      case engine::LevelBox::TwoLevels:
        return w_.chkInclude2Level->isChecked();
      case engine::LevelBox::ThreeLevels:
        return w_.chkInclude3Level->isChecked();
      case engine::LevelBox::AllSubFolders:
        return w_.chkIncludeSubdirectories->isChecked();
    }
    return false;
  }
  std::string FilePattern() override {
    const int index = w_.cmbFileType->currentIndex();
    return index < 0 ? std::string() : ToUtf8(w_.cmbFileType->itemText(index));
  }

  // The list passes as UTF-8 bytes both ways, without conversion; what
  // ListText() hands out is the editor's own buffer.
  std::string_view ListText() override { return w_.rtxList->Text(); }
  void SetListText(std::string text) override { EditList(text, true); }
  void AppendListText(std::string text) override { EditList(text, false); }

  void ShowProgress(const engine::BuildProgress& progress) override {
    if (w_.closing_) return;
    frmProgress& window = w_.Progress();
    window.ShowProgress();
    window.SetMessage(BuildWords::Progress(progress));
    window.SetCount(progress.folderNumber, progress.folderCount);
  }
  bool StopRequested() override {
    return w_.closing_ || (w_.progress_ != nullptr && w_.progress_->StopRequested());
  }
  void ClearStopRequest() override {
    if (w_.progress_ != nullptr) w_.progress_->ClearStopRequest();
  }
  void BuildEnded(const engine::BuildReport& report) override {
    w_.ShowReport(report);
  }

  std::string AskListFileName() override {
    QFileDialog dialog(&w_, frmVorandelix::tr("Save List"));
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
    dialog.setNameFilters({frmVorandelix::tr("Text files (*.txt)"),
                           frmVorandelix::tr("All files (*)")});
    dialog.setDirectory(w_.openFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return {};
    }
    return NativePath(dialog.selectedFiles().constFirst());
  }
  void SaveFailed(const engine::SaveFailure& failure) override {
    QMessageBox::warning(&w_, frmVorandelix::tr("Vorandelix"), BuildWords::SaveFailed(failure));
  }

  void YieldToEvents() override {
    // All events, user input included: the Stop button must work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

 private:
  // A build's edits join into one undo step (see ListView).
  void EditList(std::string_view text, bool replace) {
    // The window is closing: loading the lines of a stopped build would
    // only hold up the end of the program.
    if (w_.closing_) return;
    if (replace) {
      w_.rtxList->ReplaceAll(text);
    } else {
      w_.rtxList->Append(text);
    }
  }

  frmVorandelix& w_;
};

frmVorandelix::frmVorandelix(host::FileSystem& files,
                             const host::TextCollator& collator,
                             host::Volumes& volumes, QWidget* parent)
    : QMainWindow(parent),
      files_(files),
      volumes_(volumes),
      collator_(collator),
      view_(std::make_unique<View>(*this)),
      engine_(files, collator, *view_) {
  setObjectName(QStringLiteral("frmVorandelix"));
  setWindowTitle(tr("Vorandelix"));
  setWindowIcon(WindowIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAcceptDrops(true);

  CreateElements();
  CreateMenus();
  LayOut();
  FillPatterns();
  ConnectLevelBoxes();

  const QString current = QtPath(files_.CurrentFolder());
  FillDrives(current);
  ShowFolder(current, QtPath(volumes_.VolumeHolding(NativePath(current)).root));
  cmdProcess->setFocus();
}

frmVorandelix::~frmVorandelix() = default;

frmProgress& frmVorandelix::Progress() {
  if (progress_ == nullptr) progress_ = new frmProgress(this);
  return *progress_;
}

void frmVorandelix::CreateElements() {
  const auto name = [](QObject* object, const char* objectName) {
    object->setObjectName(QLatin1String(objectName));
  };

  auto* drives = new DriveList;
  drives->beforePopup = [this] {
    const QString shown = Drive1->currentData().toString();
    FillDrives(openFolder_);
    const int index = Drive1->findData(shown);
    if (index >= 0) Drive1->setCurrentIndex(index);
  };
  Drive1 = drives;
  name(Drive1, "Drive1");
  Drive1->setToolTip(tr("Select drive here"));
  connect(Drive1, &QComboBox::activated, this, &frmVorandelix::DriveChosen);

  txtFolder = new QLineEdit;
  name(txtFolder, "txtFolder");
  txtFolder->setToolTip(tr("The folder that is scanned; type or paste a path "
                           "and press Enter to open it"));
  txtFolder->installEventFilter(this);
  connect(txtFolder, &QLineEdit::returnPressed, this, [this] { CommitTypedFolder(); });

  folderModel_ = new QFileSystemModel(this);
  folderModel_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  folderModel_->setReadOnly(true);
  Dir1 = new QTreeView;
  name(Dir1, "Dir1");
  Dir1->setToolTip(tr("Select a folder here and Vorandelix will scan its "
                      "sub-folders for files"));
  folderOrder_ = new FolderSortModel(collator_, this);
  folderOrder_->setSourceModel(folderModel_);
  folderOrder_->sort(0, Qt::AscendingOrder);
  Dir1->setModel(folderOrder_);
  for (int column = 1; column < folderOrder_->columnCount(); ++column) {
    Dir1->hideColumn(column);
  }
  Dir1->setHeaderHidden(true);
  // A long name widens the column and the tree scrolls sideways to it,
  // instead of cutting the name off.
  Dir1->header()->setStretchLastSection(false);
  Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  Dir1->setUniformRowHeights(true);
  Dir1->setMinimumHeight(Px(900));
  connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &frmVorandelix::FolderChosen);
  // The model reads folders in the background and sorts them as they
  // arrive, which moves rows: the open folder is kept in sight until the
  // user scrolls the tree.
  const auto follow = [this] {
    if (followOpenFolder_) ScrollToOpenFolder();
  };
  connect(folderOrder_, &QAbstractItemModel::rowsInserted, this, follow);
  connect(folderOrder_, &QAbstractItemModel::layoutChanged, this, follow);
  connect(Dir1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { followOpenFolder_ = false; });

  cmdProcess = new QPushButton(tr("&New List"));
  name(cmdProcess, "cmdProcess");
  cmdProcess->setToolTip(
      tr("Create a new list, erasing any files that are already listed below"));
  connect(cmdProcess, &QPushButton::clicked, this, &frmVorandelix::NewList);

  cmdAddFiles = new QPushButton(tr("&Append List"));
  name(cmdAddFiles, "cmdAddFiles");
  cmdAddFiles->setToolTip(tr("Add more files to those listed below"));
  connect(cmdAddFiles, &QPushButton::clicked, this, &frmVorandelix::AppendList);

  cmdSave = new QPushButton(tr("&Save List"));
  name(cmdSave, "cmdSave");
  cmdSave->setToolTip(tr("Save resulting list to a text file"));
  connect(cmdSave, &QPushButton::clicked, this, &frmVorandelix::SaveList);

  for (QPushButton* button : {cmdProcess, cmdAddFiles, cmdSave}) {
    button->setMinimumSize(Px(1215), Px(375));
  }

  frmInclude = new QGroupBox(tr("Include:"));
  name(frmInclude, "frmInclude");
  frmInclude->setToolTip(tr("Select which sub-folders you want to scan for files"));

  const auto check = [&](QCheckBox*& box, const char* objectName,
                         const QString& caption, const QString& tip) {
    box = new QCheckBox(caption, frmInclude);
    name(box, objectName);
    box->setToolTip(tip);
  };
  check(chkIncludeParent, "chkIncludeParent", tr("Parent Folder"),
        tr("Include files from the parent folder"));
  check(chkInclude1Level, "chkInclude1Level", tr("1 level deep"),
        tr("Include all sub-folders one level deep"));
  check(chkInclude2Level, "chkInclude2Level", tr("2 levels deep"),
        tr("Include all sub-folders two levels deep"));
  check(chkInclude3Level, "chkInclude3Level", tr("3 levels deep"),
        tr("Include all sub-folders three levels deep"));
  check(chkIncludeSubdirectories, "chkIncludeSubdirectories", tr("All Sub-Folders"),
        tr("Include all sub-folders at all levels deep"));
  chkInclude1Level->setChecked(true);

  lblFileType = new QLabel(tr("File types to include:"));
  name(lblFileType, "lblFileType");

  cmbFileType = new QComboBox;
  name(cmbFileType, "cmbFileType");
  cmbFileType->setToolTip(tr("Select which types of files are included"));
  cmbFileType->setEditable(true);
  // Typed patterns are checked before they become entries.
  cmbFileType->setInsertPolicy(QComboBox::NoInsert);
  // Inline completion would turn a typed "*.TXT" into a longer entry that
  // merely starts the same way; the pattern used must be the one typed.
  cmbFileType->setCompleter(nullptr);
  cmbFileType->setMaxVisibleItems(16);
  lblFileType->setBuddy(cmbFileType);
  connect(cmbFileType->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { CommitTypedPattern(); });

  frmResults = new QGroupBox(tr("Results:"));
  name(frmResults, "frmResults");

  lblStats = new QLabel;
  name(lblStats, "lblStats");
  lblStats->setToolTip(tr("Information about folders scanned and files listed"));
  lblStats->setTextFormat(Qt::PlainText);
  lblStats->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblStats->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblStats->setWordWrap(true);

  // What went wrong in the last build, one problem a line: every folder
  // that could not be read, with the reason. Paths wrap anywhere, so the
  // very name of the folder that failed is never cut off, and the list
  // scrolls inside the frame.
  txtProblems = new QPlainTextEdit;
  name(txtProblems, "txtProblems");
  txtProblems->setReadOnly(true);
  txtProblems->setFrameShape(QFrame::NoFrame);
  txtProblems->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  txtProblems->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtProblems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtProblems->setFocusPolicy(Qt::NoFocus);
  txtProblems->setBackgroundVisible(false);
  txtProblems->viewport()->setAutoFillBackground(false);
  txtProblems->document()->setDocumentMargin(0);
  txtProblems->setAccessibleName(tr("Problems of the last build"));
  txtProblems->viewport()->installEventFilter(this);
  txtProblems->hide();

  rtxList = new ListView;
  name(rtxList, "rtxList");
  rtxList->setToolTip(tr("This is the list of files that Vorandelix produces.  "
                         "Right-click to edit before saving"));
  rtxList->viewport()->installEventFilter(this);
}

void frmVorandelix::CreateMenus() {
  const auto item = [this](QMenu* menu, const char* objectName,
                           const QString& caption, const QKeySequence& key,
                           void (frmVorandelix::*slot)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(objectName));
    if (!key.isEmpty()) action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };

  mnuFile = menuBar()->addMenu(tr("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuProcess = item(mnuFile, "mnuProcess", tr("&Generate New List"),
                    QKeySequence(Qt::Key_F5), &frmVorandelix::NewList);
  mnuAppend = item(mnuFile, "mnuAppend", tr("A&ppend Existing List"),
                   QKeySequence(Qt::Key_F6), &frmVorandelix::AppendList);
  mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));
  mnuSave = item(mnuFile, "mnuSave", tr("&Save List"),
                 QKeySequence(Qt::CTRL | Qt::Key_S), &frmVorandelix::SaveList);
  // Ctrl+A and Ctrl+Z act here only while no text field has the focus: a
  // text field claims them first for select-all and undo, so Undo while
  // editing the list never closes the program.
  mnuSaveAs = item(mnuFile, "mnuSaveAs", tr("Save List &As..."),
                   QKeySequence(Qt::CTRL | Qt::Key_A), &frmVorandelix::SaveListAs);
  mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
  mnuExit = mnuFile->addAction(tr("E&xit"));
  mnuExit->setObjectName(QStringLiteral("mnuExit"));
  mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);

  mnuHelp = menuBar()->addMenu(tr("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuHelp2 = mnuHelp->addAction(tr("Help"));
  mnuHelp2->setObjectName(QStringLiteral("mnuHelp2"));
  mnuHelp2->setShortcut(QKeySequence(Qt::Key_F1));
  connect(mnuHelp2, &QAction::triggered, this, [this] { ShowHelp(this); });
  mnuAbout = mnuHelp->addAction(tr("About"));
  mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
  mnuAbout->setShortcut(QKeySequence(Qt::Key_F2));
  connect(mnuAbout, &QAction::triggered, this, [this] { ShowAbout(this); });
}

void frmVorandelix::LayOut() {
  auto* includeLayout = new QVBoxLayout(frmInclude);
  includeLayout->setContentsMargins(Px(120), Px(60), Px(60), Px(60));
  includeLayout->setSpacing(0);
  for (QCheckBox* box : {chkIncludeParent, chkInclude1Level, chkInclude2Level,
                         chkInclude3Level, chkIncludeSubdirectories}) {
    includeLayout->addWidget(box);
  }
  includeLayout->addStretch(1);

  // Wide enough for the statistics of a list of a million files.
  lblStats->setMinimumWidth(
      lblStats->fontMetrics().horizontalAdvance(tr("List contains 1000000 files")) + 4);
  auto* resultsLayout = new QVBoxLayout(frmResults);
  resultsLayout->setContentsMargins(Px(90), Px(30), Px(60), Px(60));
  resultsLayout->setSpacing(Px(30));
  resultsLayout->addWidget(lblStats);
  resultsLayout->addWidget(txtProblems, 1);
  resultsLayout->addStretch(0);

  auto* left = new QVBoxLayout;
  left->setSpacing(Px(45));
  left->addWidget(Drive1);
  left->addWidget(txtFolder);
  left->addWidget(Dir1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(Px(225));
  buttons->addWidget(cmdProcess);
  buttons->addWidget(cmdAddFiles);
  buttons->addWidget(cmdSave);

  auto* fileType = new QVBoxLayout;
  fileType->setSpacing(Px(45));
  fileType->addWidget(lblFileType);
  fileType->addWidget(cmbFileType);
  fileType->addWidget(frmResults, 1);

  auto* settings = new QHBoxLayout;
  settings->setSpacing(Px(105));
  settings->addWidget(frmInclude);
  settings->addLayout(fileType);

  auto* right = new QVBoxLayout;
  right->setSpacing(Px(105));
  right->addLayout(buttons);
  right->addLayout(settings, 1);

  auto* top = new QHBoxLayout;
  top->setSpacing(Px(225));
  top->addLayout(left, 1);
  top->addLayout(right, 0);

  // The settings above, the list below, and between them a bar the user
  // can drag. Both grow with the window: the folder tree shows more
  // folders, the list more lines.
  auto* settingsArea = new QWidget;
  settingsArea->setObjectName(QStringLiteral("frmSettings"));
  top->setContentsMargins(0, 0, 0, 0);
  settingsArea->setLayout(top);
  splList = new QSplitter(Qt::Vertical);
  splList->setObjectName(QStringLiteral("splList"));
  splList->setChildrenCollapsible(false);
  splList->addWidget(settingsArea);
  splList->addWidget(rtxList);
  // In the proportions of the window's first layout: 2160 twips of
  // settings over 3375 of list.
  splList->setStretchFactor(0, 2160);
  splList->setStretchFactor(1, 3375);

  auto* central = new QWidget;
  central->setObjectName(QStringLiteral("frmClient"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(Px(120), Px(60), Px(120), Px(105));
  layout->addWidget(splList);
  setCentralWidget(central);
  splList->setSizes({settingsArea->sizeHint().height(), Px(3375)});

  setTabOrder(cmdProcess, cmdAddFiles);
  setTabOrder(cmdAddFiles, cmdSave);
  setTabOrder(cmdSave, Drive1);
  setTabOrder(Drive1, txtFolder);
  setTabOrder(txtFolder, Dir1);
  setTabOrder(Dir1, cmbFileType);
  setTabOrder(cmbFileType, rtxList);
  setTabOrder(rtxList, chkIncludeParent);
  setTabOrder(chkIncludeParent, chkInclude1Level);
  setTabOrder(chkInclude1Level, chkInclude2Level);
  setTabOrder(chkInclude2Level, chkInclude3Level);
  setTabOrder(chkInclude3Level, chkIncludeSubdirectories);

  // The client area is 8070 by 5640 twips; the menu bar comes on top.
  resize(Px(8070), Px(5640) + menuBar()->sizeHint().height());
}

void frmVorandelix::FillPatterns() {
  for (const char* pattern : kPatterns) cmbFileType->addItem(QLatin1String(pattern));
  cmbFileType->setCurrentIndex(0);
  cmbFileType->setEditText(cmbFileType->itemText(0));
}

void frmVorandelix::ConnectLevelBoxes() {
  // Ticking "All Sub-Folders" ticks every level; clearing one level clears
  // "All Sub-Folders". A change made here runs the same handling, which
  // then finds nothing to do.
  connect(chkIncludeSubdirectories, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;
    chkInclude1Level->setChecked(true);
    chkInclude2Level->setChecked(true);
    chkInclude3Level->setChecked(true);
  });
  for (QCheckBox* level : {chkInclude1Level, chkInclude2Level, chkInclude3Level}) {
    connect(level, &QCheckBox::toggled, this, [this](bool on) {
      if (!on) chkIncludeSubdirectories->setChecked(false);
    });
  }
}

void frmVorandelix::FillDrives(const QString& mustHold) {
  std::vector<host::Volume> volumes = volumes_.RealVolumes();
  const host::Volume holding = volumes_.VolumeHolding(NativePath(mustHold));
  if (std::find_if(volumes.begin(), volumes.end(), [&](const host::Volume& v) {
        return v.root == holding.root;
      }) == volumes.end()) {
    volumes.push_back(holding);
    std::sort(volumes.begin(), volumes.end(),
              [](const host::Volume& a, const host::Volume& b) { return a.root < b.root; });
  }
  const QSignalBlocker blocker(Drive1);
  Drive1->clear();
  for (const host::Volume& volume : volumes) {
    const QString root = QtPath(volume.root);
    Drive1->addItem(QDir::toNativeSeparators(root), root);
    Drive1->setItemData(Drive1->count() - 1,
                        FromUtf8(volume.type), Qt::ToolTipRole);
  }
  Drive1->setCurrentIndex(Drive1->findData(QtPath(holding.root)));
}

void frmVorandelix::ShowFolder(const QString& folder, const QString& volumeRoot) {
  openFolder_ = folder;
  txtFolder->setText(QDir::toNativeSeparators(folder));
  const int drive = Drive1->findData(volumeRoot);
  if (drive >= 0) Drive1->setCurrentIndex(drive);

  folderModel_->setRootPath(volumeRoot);
  Dir1->setRootIndex(folderOrder_->mapFromSource(folderModel_->index(volumeRoot)));
  const QModelIndex index = folderOrder_->mapFromSource(folderModel_->index(folder));
  followOpenFolder_ = true;
  // A hidden folder has no entry in the tree; the path field still shows it.
  if (folder == volumeRoot || !index.isValid()) {
    const QSignalBlocker blocker(Dir1->selectionModel());
    Dir1->selectionModel()->clearSelection();
    Dir1->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    return;
  }
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
    Dir1->expand(up);
  }
  Dir1->setCurrentIndex(index);
  Dir1->expand(index);
  ScrollToOpenFolder();
}

void frmVorandelix::ScrollToOpenFolder() {
  const QModelIndex index = Dir1->currentIndex();
  if (!index.isValid()) return;
  Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // Sideways, the tree shows the folders from the left edge as long as the
  // open folder's name starts well inside it; only a folder nested deeper
  // than that moves the tree, so that its name is seen.
  QScrollBar* sideways = Dir1->horizontalScrollBar();
  const int start = Dir1->visualRect(index).x() + sideways->value();
  const int room = Dir1->viewport()->width();
  sideways->setValue(start + room / 3 <= room ? 0 : start - room / 4);
}

void frmVorandelix::FolderChosen(const QModelIndex& index) {
  if (!index.isValid()) return;
  openFolder_ = folderModel_->filePath(folderOrder_->mapToSource(index));
  txtFolder->setText(QDir::toNativeSeparators(openFolder_));
}

QString frmVorandelix::ReadableFolderProblem(const QString& folder) {
  const host::Attributes attributes = files_.QueryAttributes(NativePath(folder));
  if (!attributes.exists) {
    return attributes.reason.empty() ? tr("there is no such folder")
                                     : FromUtf8(attributes.reason);
  }
  if (!attributes.isFolder) return tr("it is a file, not a folder");
  StopAtFirstEntry visitor;
  const host::IoError error =
      files_.Enumerate(NativePath(folder), host::EntryChoice::FilesAndFolders, visitor);
  if (error) return tr("it cannot be read (%1)").arg(FromUtf8(error.reason));
  return {};
}

bool frmVorandelix::OpenFolder(const QString& folder, QString* problem) {
  QString path = folder.trimmed();
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
    path.replace(0, 1, QDir::homePath());
  }
  if (path.isEmpty()) {
    if (problem != nullptr) *problem = tr("no folder was given");
    return false;
  }
  if (QDir::isRelativePath(path)) path = openFolder_ + QLatin1Char('/') + path;
  path = QDir::cleanPath(path);
  const QString why = ReadableFolderProblem(path);
  if (!why.isEmpty()) {
    if (problem != nullptr) *problem = why;
    return false;
  }
  FillDrives(path);
  ShowFolder(path, QtPath(volumes_.VolumeHolding(NativePath(path)).root));
  return true;
}

void frmVorandelix::DriveChosen(int index) {
  const QString root = Drive1->itemData(index).toString();
  if (!root.isEmpty() && ReadableFolderProblem(root).isEmpty()) {
    ShowFolder(root, root);
    return;
  }
  // A volume that has gone or cannot be read: back to where the program
  // started, without a message.
  const QString current = QtPath(files_.CurrentFolder());
  FillDrives(current);
  ShowFolder(current, QtPath(volumes_.VolumeHolding(NativePath(current)).root));
}

bool frmVorandelix::CommitTypedFolder() {
  // The field shows the platform's form of the path (backslashes on
  // Windows); Qt works with slashes.
  const QString typed = QDir::fromNativeSeparators(txtFolder->text());
  if (typed == openFolder_) return true;
  QString problem;
  if (OpenFolder(typed, &problem)) return true;
  txtFolder->setText(QDir::toNativeSeparators(openFolder_));
  QMessageBox::warning(this, tr("Vorandelix"),
                       tr("The folder \"%1\" cannot be opened: %2.\n"
                          "The folder list stays on %3.")
                           .arg(QDir::toNativeSeparators(typed), problem,
                                QDir::toNativeSeparators(openFolder_)));
  return false;
}

void frmVorandelix::FolderFieldLeft() {
  // Leaving the field opens a folder typed into it, without a word when it
  // cannot: a message box popping up in the middle of a click would eat the
  // click. The text stays for the user to mend; Enter, or a build that
  // needs the folder, says what is wrong with it.
  const QString typed = QDir::fromNativeSeparators(txtFolder->text());
  if (typed != openFolder_) OpenFolder(typed);
}

bool frmVorandelix::CommitTypedPattern() {
  if (committingPattern_) return true;
  const QScopedValueRollback<bool> guard(committingPattern_, true);
  const int selected = cmbFileType->currentIndex();
  const QString typed = cmbFileType->currentText().trimmed();
  if (selected >= 0 && cmbFileType->itemText(selected) == typed) {
    cmbFileType->setEditText(typed);
    return true;
  }
  const int existing = cmbFileType->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (existing >= 0) {
    cmbFileType->setCurrentIndex(existing);
    cmbFileType->setEditText(typed);
    return true;
  }
  engine::PatternProblem problem = engine::PatternProblem::None;
  if (!engine::FilePattern::Parse(ToUtf8(typed), &problem)) {
    const QString previous = selected >= 0 ? cmbFileType->itemText(selected) : QString();
    cmbFileType->setEditText(previous);
    QMessageBox::warning(this, tr("Vorandelix"),
                         BuildWords::Pattern(problem, typed) + QLatin1Char('\n') +
                             tr("The file type stays %1.").arg(previous));
    return false;
  }
  cmbFileType->addItem(typed);
  cmbFileType->setCurrentIndex(cmbFileType->count() - 1);
  cmbFileType->setEditText(typed);
  return true;
}

void frmVorandelix::NewList() { RunBuild(""); }

void frmVorandelix::AppendList() { RunBuild("append"); }

void frmVorandelix::RunBuild(std::string_view listMode) {
  // A build command given during a build (from inside one of its event
  // yields) is ignored; the engine would ignore it too.
  if (engine_.Building() || closing_) return;
  if (!CommitTypedFolder() || !CommitTypedPattern()) return;
  Progress().BuildStarted();
  engine_.BuildList(std::string(), listMode);
  rtxList->EndUndoStep();
  EndProgress();
}

void frmVorandelix::EndProgress() {
  // Without a window manager (a bare X server) nobody hands the keyboard
  // back to the main window. It is handed over before the progress window
  // goes: the X server refuses a focus change stamped earlier than the one
  // it makes itself when the window holding the keyboard disappears.
  if (progress_->isVisible() && progress_->isActiveWindow() && !closing_) {
    activateWindow();
  }
  progress_->BuildEnded();
}

void frmVorandelix::SaveList() {
  if (engine_.SaveList()) savedListFile_ = engine_.ListFileName();
  ShowListFileName();
}

void frmVorandelix::SaveListAs() {
  if (engine_.SaveListAs()) savedListFile_ = engine_.ListFileName();
  ShowListFileName();
}

void frmVorandelix::ShowListFileName() {
  // The title names the list file only once the list has been written to
  // it: after a failed save the name is kept for the next Save List, but no
  // file of that name holds the list.
  const std::string& file = engine_.ListFileName();
  setWindowTitle(file.empty() || file != savedListFile_
                     ? tr("Vorandelix")
                     : tr("Vorandelix - %1").arg(QFileInfo(FromUtf8(file)).fileName()));
}

void frmVorandelix::ShowReport(const engine::BuildReport& report) {
  // A build that never started changed nothing, the counts included.
  if (report.end != engine::BuildEnd::Refused) {
    lblStats->setText(BuildWords::Statistics(report));
  }
  const QStringList problems = BuildWords::Problems(report);
  txtProblems->setPlainText(problems.join(QLatin1Char('\n')));
  txtProblems->setVisible(!problems.isEmpty());
}

QString frmVorandelix::DroppedFolder(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (files_.QueryAttributes(NativePath(path)).isFolder) return path;
  }
  return {};
}

void frmVorandelix::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFolder(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void frmVorandelix::dropEvent(QDropEvent* event) {
  const QString folder = DroppedFolder(event->mimeData());
  if (folder.isEmpty()) return;
  event->acceptProposedAction();
  QString problem;
  if (!OpenFolder(folder, &problem)) {
    QMessageBox::warning(this, tr("Vorandelix"),
                         tr("The folder \"%1\" cannot be opened: %2.").arg(folder, problem));
  }
}

bool frmVorandelix::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtFolder && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      FolderFieldLeft();
    }
  }
  // Hovering over a problem shows it whole, in a window of its own size.
  if (event->type() == QEvent::ToolTip && watched == txtProblems->viewport()) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString line = txtProblems->cursorForPosition(help->pos()).block().text();
    if (line.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), line, txtProblems);
    }
    return true;
  }
  // A folder dropped on the list or the path field opens it, as anywhere
  // else in the window; dropped text is still inserted as text.
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!DroppedFolder(drag->mimeData()).isEmpty()) {
        drag->acceptProposedAction();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!DroppedFolder(drop->mimeData()).isEmpty()) {
        dropEvent(drop);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmVorandelix::closeEvent(QCloseEvent* event) {
  // Ends the program at once, also during a build: the stop request (which
  // the engine sees at its next check) ends the build, and with both windows
  // closed the event loop ends once the build has returned.
  closing_ = true;
  if (progress_ != nullptr) progress_->hide();
  event->accept();
}

}  // namespace vorandelix::windows
