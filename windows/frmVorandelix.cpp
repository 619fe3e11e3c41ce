#include "frmVorandelix.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTimer>

#include "FolderChooser.h"
#include "HelpAbout.h"
#include "ListLines.h"
#include "ListView.h"
#include "MessageBoxes.h"
#include "MainForm.h"
#include "PatternBox.h"
#include "PlayOptions.h"
#include "PreviewPane.h"
#include "ResultsPanel.h"
#include "WidgetMap.h"
#include "WindowIcon.h"

namespace vorandelix::windows {

frmVorandelix::frmVorandelix(host::FileSystem& files, const host::TextCollator& collator,
                             host::Volumes& volumes, QWidget* parent)
    : QMainWindow(parent), form_(std::make_unique<MainForm>()) {
  setObjectName(QStringLiteral("frmVorandelix"));
  setWindowIcon(WindowIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAcceptDrops(true);

  chooser_ = new FolderChooser(files, collator, volumes);
  form_->SetUp(this, chooser_, files);
  chooser_->AcceptDropsOn(form_->rtxList->viewport());
  controller_ = new ListController(files, collator, *this, this);

  ConnectCommands();
  ConnectEditMenu();
  ConnectLevelBoxes();
  ConnectListViews(files);
  ShowTitle();
  form_->cmdProcess->setFocus();
  WidgetMap::StartIfAsked(this);
}

frmVorandelix::~frmVorandelix() = default;

void frmVorandelix::ConnectCommands() {
  MainForm& f = *form_;
  connect(f.cmdProcess, &QPushButton::clicked, controller_, &ListController::NewList);
  connect(f.cmdAddFiles, &QPushButton::clicked, controller_, &ListController::AppendList);
  connect(f.cmdSave, &QPushButton::clicked, controller_, &ListController::SaveList);
  connect(f.mnuProcess, &QAction::triggered, controller_, &ListController::NewList);
  connect(f.mnuAppend, &QAction::triggered, controller_, &ListController::AppendList);
  connect(f.mnuSave, &QAction::triggered, controller_, &ListController::SaveList);
  connect(f.mnuSaveAs, &QAction::triggered, controller_, &ListController::SaveListAs);
  connect(f.mnuOpen, &QAction::triggered, this, &frmVorandelix::OpenList);
  connect(f.mnuPlay, &QAction::triggered, controller_, &ListController::PlayList);
  connect(f.mnuPlayTop, &QAction::triggered, controller_, &ListController::PlayListFromTop);
  connect(f.mnuPlayOptions, &QAction::triggered, this, [this] { ShowPlayOptions(this); });
  connect(f.mnuExit, &QAction::triggered, this, &QWidget::close);
  connect(f.mnuHelp2, &QAction::triggered, this,
          [this] { ShowHelp(this, controller_->Busy()); });
  connect(f.mnuAbout, &QAction::triggered, this,
          [this] { ShowAbout(this, controller_->Busy()); });

  connect(controller_, &ListController::ListFileChanged, this, &frmVorandelix::ShowTitle);
  connect(f.rtxList, &ListView::ChangedChanged, this, &frmVorandelix::ShowTitle);
  connect(f.rtxList, &ListView::FileCountChanged, f.frmResults, &ResultsPanel::ShowFileCount);
  connect(f.rtxList, &ListView::BuildStepUndone, controller_, &ListController::BuildStepUndone);
  connect(f.rtxList, &ListView::BuildStepRedone, controller_, &ListController::BuildStepRedone);
  // A build has the machine to itself: the folder tree waits.
  connect(controller_, &ListController::BuildStarting, this,
          [this] { chooser_->PauseReading(true); });
  const auto closeIfAsked = [this] {
    if (closeAfterBuild_) {
      closeAfterBuild_ = false;
      QTimer::singleShot(0, this, &QWidget::close);
    }
  };
  connect(controller_, &ListController::BuildFinished, this, [this, closeIfAsked] {
    chooser_->PauseReading(false);
    WidgetMap::CountBuild();
    closeIfAsked();
  });
  connect(controller_, &ListController::SaveFinished, this, closeIfAsked);
}

void frmVorandelix::ConnectEditMenu() {
  MainForm& f = *form_;
  connect(f.mnuUndo, &QAction::triggered, f.rtxList, &ListView::Undo);
  connect(f.mnuRedo, &QAction::triggered, f.rtxList, &ListView::Redo);
  // The open menu shows whether there is anything to undo or redo; closed,
  // they stay ready for whatever the list comes to hold.
  connect(f.mnuEdit, &QMenu::aboutToShow, this, [this, &f] {
    const bool idle = !controller_->Busy();
    f.mnuUndo->setEnabled(idle && f.rtxList->isUndoAvailable());
    f.mnuRedo->setEnabled(idle && f.rtxList->isRedoAvailable());
  });
  connect(f.mnuEdit, &QMenu::aboutToHide, this, [&f] {
    f.mnuUndo->setEnabled(true);
    f.mnuRedo->setEnabled(true);
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The menu bar and the menus take the focus only while they are open;
    // the keys shown in them are those of the widget they came from.
    if (now == nullptr || now->window() != this || qobject_cast<QMenuBar*>(now) != nullptr) {
      return;
    }
    ShowEditKeys(now);
  });
}

void frmVorandelix::ShowEditKeys(QWidget* focus) {
  MainForm& f = *form_;
  // The menus show what the keys do where the focus is. Undo and Redo are
  // the list's own keys.
  const bool inList = focus == f.rtxList;
  f.mnuUndo->setShortcut(inList ? QKeySequence(Qt::CTRL | Qt::Key_Z) : QKeySequence());
  f.mnuRedo->setShortcuts(inList ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                       QKeySequence(Qt::CTRL | Qt::SHIFT |
                                                                    Qt::Key_Z)}
                                 : QList<QKeySequence>{});
  // Ctrl+Z is Exit where the widget with the focus does not claim it first
  // (the list and the text fields undo with it), as Qt asks the widget.
  QKeyEvent claim(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
  claim.ignore();
  QCoreApplication::sendEvent(focus, &claim);
  f.mnuExit->setShortcut(claim.isAccepted() ? QKeySequence()
                                            : QKeySequence(Qt::CTRL | Qt::Key_Z));
}

void frmVorandelix::ConnectListViews(host::FileSystem& files) {
  MainForm& f = *form_;
  FollowCaret(*f.rtxList, *f.frmPreview);
  doubleClick_ = new DoubleClickOpener(*f.rtxList, this, files, [this](const QString& words) {
    auto* box = new QMessageBox(QMessageBox::Information, tr("Open File"), words,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgOpenFile"));
    ShowMessageBox(box, controller_->Busy());
  });
}

void frmVorandelix::ConnectLevelBoxes() {
  MainForm& f = *form_;
  // Ticking "All Sub-Folders" ticks every level; clearing one level clears
  // "All Sub-Folders". A change made here runs the same handling, which
  // then finds nothing to do.
  connect(f.chkIncludeSubdirectories, &QCheckBox::toggled, this, [&f](bool on) {
    if (!on) return;
    f.chkInclude1Level->setChecked(true);
    f.chkInclude2Level->setChecked(true);
    f.chkInclude3Level->setChecked(true);
  });
  for (QCheckBox* level : {f.chkInclude1Level, f.chkInclude2Level, f.chkInclude3Level}) {
    connect(level, &QCheckBox::toggled, this, [&f](bool on) {
      if (!on) f.chkIncludeSubdirectories->setChecked(false);
    });
  }
  // A seed is only for a shuffle.
  connect(f.cmbOrder, &QComboBox::currentIndexChanged, this, [this, &f] {
    const bool shuffle = Order() == engine::ListOrder::Shuffle;
    f.txtSeed->setEnabled(shuffle);
    f.lblSeed->setEnabled(shuffle);
  });
}

const QString& frmVorandelix::OpenFolder() const { return chooser_->OpenFolder(); }

bool frmVorandelix::OpenFolder(const QString& folder, QString* problem) {
  return chooser_->OpenFolder(folder, problem);
}

void frmVorandelix::ShowTitle() {
  // The title names the list file once the list has been written to it,
  // and marks a list changed since.
  const QString file = controller_->SavedFile();
  // "[*]" is where the window system marks a list not saved.
  setWindowTitle((file.isEmpty() ? tr("Vorandelix")
                                 : tr("Vorandelix - %1").arg(QFileInfo(file).fileName())) +
                 QStringLiteral("[*]"));
  setWindowModified(form_->rtxList->Changed());
}

void frmVorandelix::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // A folder being checked is not waited for any longer.
  chooser_->StopChecking();
  // During a build or a save: it stops at its next check (a save stops
  // waiting for the file system), and the question comes once it has
  // ended, about the list it leaves.
  if (controller_->Busy()) {
    closeAfterBuild_ = true;
    controller_->StopBuild();
    event->ignore();
    return;
  }
  if (!controller_->MayLetListGo(ListGoes::Closing)) {
    event->ignore();
    return;
  }
  closing_ = true;
  if (remember_) SaveSettings();
  controller_->WindowGoes();
  event->accept();
}

void frmVorandelix::dragEnterEvent(QDragEnterEvent* event) {
  if (FolderChooser::CarriesFolder(event->mimeData())) event->acceptProposedAction();
}

void frmVorandelix::dropEvent(QDropEvent* event) { chooser_->TakeDrop(event); }

namespace {

QSettings ProgramSettings() {
  return QSettings(QStringLiteral("Vorandelix"), QStringLiteral("Vorandelix"));
}

// The orders as the settings file names them: the same whatever the
// language.
constexpr struct {
  engine::ListOrder order;
  const char* key;
} kOrderKeys[] = {{engine::ListOrder::Name, "name"},
                  {engine::ListOrder::Taken, "taken"},
                  {engine::ListOrder::FolderTaken, "folder-taken"},
                  {engine::ListOrder::Shuffle, "shuffle"}};

}  // namespace

void frmVorandelix::RememberSettings(const QString& folderGiven) {
  remember_ = true;
  MainForm& f = *form_;
  const QSettings settings = ProgramSettings();
  // A first run has nothing here, and the window stays as it starts. A
  // value edited by hand into something else is left out.
  if (const QVariant geometry = settings.value(QStringLiteral("Window/Geometry"));
      geometry.isValid()) {
    restoreGeometry(geometry.toByteArray());
  }
  if (const QVariant split = settings.value(QStringLiteral("Window/Settings")); split.isValid()) {
    f.splList->restoreState(split.toByteArray());
  }
  if (const QVariant split = settings.value(QStringLiteral("Window/Preview")); split.isValid()) {
    f.splListArea->restoreState(split.toByteArray());
  }
  const auto box = [&settings](QCheckBox* check, const char* key) {
    const QVariant value = settings.value(QLatin1String(key));
    if (value.isValid()) check->setChecked(value.toBool());
  };
  // The levels before "All Sub-Folders", which would tick them.
  box(f.chkIncludeParent, "Build/ParentFolder");
  box(f.chkInclude1Level, "Build/Level1");
  box(f.chkInclude2Level, "Build/Level2");
  box(f.chkInclude3Level, "Build/Level3");
  box(f.chkIncludeSubdirectories, "Build/AllSubFolders");
  if (const QVariant pattern = settings.value(QStringLiteral("Build/Pattern")); pattern.isValid()) {
    f.cmbFileType->Choose(pattern.toString());
  }
  if (const QVariant leaveOut = settings.value(QStringLiteral("Build/LeaveOut"));
      leaveOut.isValid()) {
    f.txtLeaveOut->setText(leaveOut.toString());
    f.txtLeaveOut->setCursorPosition(0);
  }
  const QString order = settings.value(QStringLiteral("Build/Order")).toString();
  for (const auto& known : kOrderKeys) {
    if (order == QLatin1String(known.key)) {
      f.cmbOrder->setCurrentIndex(f.cmbOrder->findData(static_cast<int>(known.order)));
    }
  }
  const QString seed = settings.value(QStringLiteral("Build/Seed")).toString();
  int at = 0;
  QString checked = seed;
  if (f.txtSeed->validator()->validate(checked, at) == QValidator::Acceptable) {
    f.txtSeed->setText(seed);
  }

  // The folder is checked once the window is up, on the file system's
  // readers: a share that does not answer holds neither the start nor the
  // window, and the user may stop waiting for it.
  const QString remembered = settings.value(QStringLiteral("Build/Folder")).toString();
  const QString folder = folderGiven.isEmpty() ? remembered : folderGiven;
  if (folder.isEmpty() || folder == OpenFolder()) return;
  QTimer::singleShot(0, this, [this, folder, given = !folderGiven.isEmpty()] {
    QString problem;
    // Only a folder the user named just now is worth a message; a
    // remembered one that has gone leaves the window where it starts.
    if (!OpenFolder(folder, &problem) && given && !problem.isEmpty()) {
      QMessageBox::warning(this, tr("Vorandelix"),
                           tr("The folder \"%1\" cannot be opened: %2.")
                               .arg(QDir::toNativeSeparators(folder), problem));
    }
    emit StartFolderChecked();
  });
}

void frmVorandelix::SaveSettings() {
  MainForm& f = *form_;
  QSettings settings = ProgramSettings();
  settings.setValue(QStringLiteral("Window/Geometry"), saveGeometry());
  settings.setValue(QStringLiteral("Window/Settings"), f.splList->saveState());
  settings.setValue(QStringLiteral("Window/Preview"), f.splListArea->saveState());
  settings.setValue(QStringLiteral("Build/Folder"), OpenFolder());
  settings.setValue(QStringLiteral("Build/ParentFolder"), f.chkIncludeParent->isChecked());
  settings.setValue(QStringLiteral("Build/Level1"), f.chkInclude1Level->isChecked());
  settings.setValue(QStringLiteral("Build/Level2"), f.chkInclude2Level->isChecked());
  settings.setValue(QStringLiteral("Build/Level3"), f.chkInclude3Level->isChecked());
  settings.setValue(QStringLiteral("Build/AllSubFolders"),
                    f.chkIncludeSubdirectories->isChecked());
  settings.setValue(QStringLiteral("Build/Pattern"), f.cmbFileType->Pattern());
  settings.setValue(QStringLiteral("Build/LeaveOut"), f.txtLeaveOut->text());
  for (const auto& known : kOrderKeys) {
    if (known.order == Order()) {
      settings.setValue(QStringLiteral("Build/Order"), QLatin1String(known.key));
    }
  }
  settings.setValue(QStringLiteral("Build/Seed"), f.txtSeed->text());
}

}  // namespace vorandelix::windows

#include "moc_frmVorandelix.cpp"
