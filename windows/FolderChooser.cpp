#include "FolderChooser.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "BuildWords.h"
#include "FolderTreeModel.h"
#include "Paths.h"
#include "Twips.h"
#include "WindowWords.h"

namespace vorandelix::windows {
namespace {

// How long a folder check runs before it shows that it waits.
constexpr std::chrono::milliseconds kQuietCheck{400};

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

// The drive list's tooltip: what kind of drive, and its file system.
QString VolumeWords(const host::Volume& volume) {
  QString kind;
  switch (volume.kind) {
    case host::VolumeKind::Unknown: break;
    case host::VolumeKind::Fixed: kind = WindowWords::tr("fixed disk"); break;
    case host::VolumeKind::Removable: kind = WindowWords::tr("removable disk"); break;
    case host::VolumeKind::Network: kind = WindowWords::tr("network drive"); break;
    case host::VolumeKind::Optical: kind = WindowWords::tr("CD or DVD"); break;
    case host::VolumeKind::RamDisk: kind = WindowWords::tr("RAM disk"); break;
  }
  const QString fileSystem = FromUtf8(volume.fileSystem);
  if (kind.isEmpty()) return fileSystem;
  if (fileSystem.isEmpty()) return kind;
  return WindowWords::tr("%1 (%2)").arg(kind, fileSystem);
}

}  // namespace

FolderChooser::FolderChooser(host::FileSystem& files, const host::TextCollator& collator,
                             host::Volumes& volumes, QWidget* parent)
    : QWidget(parent), files_(files), volumes_(volumes) {
  setObjectName(QStringLiteral("frmFolder"));
  setAcceptDrops(true);

  auto* drives = new DriveList;
  drives->beforePopup = [this] {
    const QString shown = drives_->currentData().toString();
    FillDrives(openFolder_);
    const int index = drives_->findData(shown);
    if (index >= 0) drives_->setCurrentIndex(index);
  };
  drives_ = drives;
  drives_->setObjectName(QStringLiteral("Drive1"));
  drives_->setToolTip(WindowWords::tr("Select drive here"));
  connect(drives_, &QComboBox::activated, this, &FolderChooser::DriveChosen);

  path_ = new QLineEdit;
  path_->setObjectName(QStringLiteral("txtFolder"));
  path_->setToolTip(WindowWords::tr("The folder that is scanned; type or paste a path "
                       "and press Enter to open it"));
  path_->installEventFilter(this);
  connect(path_, &QLineEdit::returnPressed, this, [this] { CommitTypedFolder(); });

  model_ = new FolderTreeModel(files, collator, this);
  tree_ = new QTreeView;
  tree_->setObjectName(QStringLiteral("Dir1"));
  tree_->setToolTip(WindowWords::tr("Select a folder here and Vorandelix will scan its "
                       "sub-folders for files"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  // A long name widens the column and the tree scrolls sideways to it,
  // instead of cutting the name off.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setUniformRowHeights(true);
  tree_->setMinimumHeight(Px(900));
  // Wide enough at the smallest window to read the names it shows.
  tree_->setMinimumWidth(Px(2700));
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &FolderChooser::FolderClicked);
  connect(model_, &FolderTreeModel::Revealed, this, [this](const QModelIndex& index) {
    if (model_->PathOf(index) == openFolder_) SelectInTree(index);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Px(45));
  layout->addWidget(drives_);
  layout->addWidget(path_);
  layout->addWidget(tree_, 1);

  const QString current = QtPath(files_.CurrentFolder());
  FillDrives(current);
  ShowFolder(current, QtPath(volumes_.VolumeHolding(NativePath(current)).root));
}

FolderChooser::~FolderChooser() = default;

QWidget* FolderChooser::Drives() const { return drives_; }
QWidget* FolderChooser::PathField() const { return path_; }
QWidget* FolderChooser::Tree() const { return tree_; }

void FolderChooser::PauseReading(bool paused) { model_->SetPaused(paused); }

void FolderChooser::FillDrives(const QString& mustHold) {
  std::vector<host::Volume> volumes = volumes_.RealVolumes();
  const host::Volume holding = volumes_.VolumeHolding(NativePath(mustHold));
  if (std::find_if(volumes.begin(), volumes.end(), [&](const host::Volume& v) {
        return v.root == holding.root;
      }) == volumes.end()) {
    volumes.push_back(holding);
    std::sort(volumes.begin(), volumes.end(),
              [](const host::Volume& a, const host::Volume& b) { return a.root < b.root; });
  }
  const QSignalBlocker blocker(drives_);
  drives_->clear();
  for (const host::Volume& volume : volumes) {
    const QString root = QtPath(volume.root);
    drives_->addItem(QDir::toNativeSeparators(root), root);
    drives_->setItemData(drives_->count() - 1, VolumeWords(volume), Qt::ToolTipRole);
  }
  drives_->setCurrentIndex(drives_->findData(QtPath(holding.root)));
}

void FolderChooser::ShowFolder(const QString& folder, const QString& volumeRoot) {
  openFolder_ = folder;
  path_->setText(QDir::toNativeSeparators(folder));
  const int drive = drives_->findData(volumeRoot);
  if (drive >= 0) drives_->setCurrentIndex(drive);

  model_->SetRoot(volumeRoot);
  if (model_->canFetchMore({})) model_->fetchMore({});
  // A folder not in the tree yet is shown once the folders on the way to it
  // have been read; a hidden folder is never shown, and the path field alone
  // shows it.
  SelectInTree(model_->Reveal(folder));
}

void FolderChooser::SelectInTree(const QModelIndex& index) {
  if (!index.isValid()) {
    const QSignalBlocker blocker(tree_->selectionModel());
    tree_->selectionModel()->clearSelection();
    tree_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    return;
  }
  selecting_ = true;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  tree_->setCurrentIndex(index);
  tree_->expand(index);
  selecting_ = false;
  ScrollToOpenFolder();
}

void FolderChooser::ScrollToOpenFolder() {
  const QModelIndex index = tree_->currentIndex();
  if (!index.isValid()) return;
  tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // Sideways, the tree shows the folders from the left edge as long as the
  // open folder's name starts well inside it; only a folder nested deeper
  // than that moves the tree, so that its name is seen.
  QScrollBar* sideways = tree_->horizontalScrollBar();
  const int start = tree_->visualRect(index).x() + sideways->value();
  const int room = tree_->viewport()->width();
  sideways->setValue(start + room / 3 <= room ? 0 : start - room / 4);
}

FolderCheck FolderChooser::Check(const QString& folder) {
  const QScopedValueRollback<bool> guard(checking_, true);
  stopCheck_ = false;
  QElapsedTimer clock;
  clock.start();
  // A folder that takes a moment to answer (a slow share) shows that it is
  // being waited for, with a Stop button; the window goes on meanwhile.
  std::unique_ptr<QProgressDialog> waiting;
  FolderCheck check = CheckFolder(files_, folder, [&] {
    if (waiting == nullptr && clock.hasExpired(kQuietCheck.count())) {
      waiting = std::make_unique<QProgressDialog>(window());
      waiting->setObjectName(QStringLiteral("dlgFolderCheck"));
      waiting->setWindowTitle(WindowWords::tr("Vorandelix"));
      waiting->setLabelText(WindowWords::tr("Waiting for the folder to answer:") +
                            QLatin1Char('\n') + QDir::toNativeSeparators(folder));
      waiting->setCancelButtonText(WindowWords::tr("Stop"));
      waiting->setRange(0, 0);
      waiting->setWindowModality(Qt::NonModal);
      waiting->setAutoClose(false);
      waiting->setAutoReset(false);
      connect(waiting.get(), &QProgressDialog::canceled, this, [this] { stopCheck_ = true; });
      waiting->show();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !stopCheck_;
  });
  return check;
}

void FolderChooser::StopChecking() { stopCheck_ = true; }

void FolderChooser::FolderClicked(const QModelIndex& index) {
  if (selecting_ || !index.isValid()) return;
  const QString folder = model_->PathOf(index);
  if (checking_) {
    // Taken up once the folder being checked has answered.
    clickedWhileChecking_ = folder;
    return;
  }
  if (folder == openFolder_) return;
  const FolderCheck check = Check(folder);
  if (!clickedWhileChecking_.isEmpty()) {
    // The user went on to another folder meanwhile: that one counts.
    const QModelIndex later = model_->IndexOf(std::exchange(clickedWhileChecking_, {}));
    if (later.isValid() && later != index) {
      FolderClicked(later);
      return;
    }
  }
  if (check.outcome == FolderCheck::Outcome::Readable) {
    openFolder_ = folder;
    path_->setText(QDir::toNativeSeparators(folder));
    emit FolderOpened(openFolder_);
    return;
  }
  // Back on the folder that stays open; the message comes once the click
  // or key that chose the folder has been handled. A check the user
  // stopped needs no message.
  SelectInTree(model_->IndexOf(openFolder_));
  if (check.outcome == FolderCheck::Outcome::Stopped) return;
  QTimer::singleShot(0, this, [this, folder, problem = check.problem] {
    Refuse(folder, problem);
  });
}

void FolderChooser::Refuse(const QString& folder, const QString& problem) {
  QMessageBox::warning(window(), WindowWords::tr("Vorandelix"),
                       WindowWords::tr("The folder \"%1\" cannot be opened: %2.\n"
                          "The folder list stays on %3.")
                           .arg(QDir::toNativeSeparators(folder), problem,
                                QDir::toNativeSeparators(openFolder_)));
}

bool FolderChooser::OpenFolder(const QString& folder, QString* problem) {
  // Spaces at either end are part of the name: "sp " is a folder of its own.
  QString path = folder;
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
    path.replace(0, 1, QDir::homePath());
  }
  if (path.trimmed().isEmpty()) {
    if (problem != nullptr) *problem = WindowWords::tr("no folder was given");
    return false;
  }
  if (QDir::isRelativePath(path)) path = openFolder_ + QLatin1Char('/') + path;
  path = QDir::cleanPath(path);
  if (checking_) {
    if (problem != nullptr) *problem = WindowWords::tr("another folder is still being opened");
    return false;
  }
  const FolderCheck check = Check(path);
  if (check.outcome != FolderCheck::Outcome::Readable) {
    if (problem != nullptr) *problem = check.problem;
    return false;
  }
  FillDrives(path);
  ShowFolder(path, QtPath(volumes_.VolumeHolding(NativePath(path)).root));
  emit FolderOpened(openFolder_);
  return true;
}

void FolderChooser::DriveChosen(int index) {
  const QString root = drives_->itemData(index).toString();
  if (checking_) {
    // Another folder is being opened: the drive list shows its drive again.
    const int open = drives_->findData(QtPath(volumes_.VolumeHolding(NativePath(openFolder_)).root));
    if (open >= 0) drives_->setCurrentIndex(open);
    return;
  }
  const FolderCheck check = root.isEmpty() ? FolderCheck{FolderCheck::Outcome::NotReadable, {}}
                                           : Check(root);
  if (check.outcome == FolderCheck::Outcome::Stopped) {
    // The drive list shows the open folder's drive again.
    const int open = drives_->findData(QtPath(volumes_.VolumeHolding(NativePath(openFolder_)).root));
    if (open >= 0) drives_->setCurrentIndex(open);
    return;
  }
  if (check.outcome == FolderCheck::Outcome::Readable) {
    ShowFolder(root, root);
    emit FolderOpened(openFolder_);
    return;
  }
  // A volume that has gone or cannot be read: back to where the program
  // started, without a message.
  const QString current = QtPath(files_.CurrentFolder());
  FillDrives(current);
  ShowFolder(current, QtPath(volumes_.VolumeHolding(NativePath(current)).root));
  emit FolderOpened(openFolder_);
}

bool FolderChooser::CommitTypedFolder() {
  // The field shows the platform's form of the path (backslashes on
  // Windows); Qt works with slashes.
  const QString typed = QDir::fromNativeSeparators(path_->text());
  if (typed == openFolder_) return true;
  QString problem;
  if (OpenFolder(typed, &problem)) return true;
  // A check the user stopped leaves the typed text, to try again.
  if (problem.isEmpty()) return false;
  path_->setText(QDir::toNativeSeparators(openFolder_));
  Refuse(typed, problem);
  return false;
}

void FolderChooser::FolderFieldLeft() {
  // Leaving the field opens a folder typed into it, without a word when it
  // cannot: a message box popping up in the middle of a click would eat the
  // click. The text stays for the user to mend; Enter, or a build that
  // needs the folder, says what is wrong with it.
  const QString typed = QDir::fromNativeSeparators(path_->text());
  if (typed != openFolder_) OpenFolder(typed);
}

bool FolderChooser::CarriesFolder(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return false;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

void FolderChooser::TakeDrop(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!CarriesFolder(mime)) return;
  event->acceptProposedAction();
  // The first folder among what was dropped; files are passed over.
  QString refused, why;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = QDir::cleanPath(url.toLocalFile());
    QString problem;
    if (OpenFolder(path, &problem)) return;
    if (problem.isEmpty()) return;  // the user stopped the check
    if (refused.isEmpty()) {
      refused = path;
      why = problem;
    }
  }
  QTimer::singleShot(0, this, [this, refused, why] { Refuse(refused, why); });
}

void FolderChooser::AcceptDropsOn(QWidget* target) { target->installEventFilter(this); }

void FolderChooser::dragEnterEvent(QDragEnterEvent* event) {
  if (CarriesFolder(event->mimeData())) event->acceptProposedAction();
}

void FolderChooser::dropEvent(QDropEvent* event) { TakeDrop(event); }

bool FolderChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == path_) {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        FolderFieldLeft();
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  // A folder dropped on another widget opens it, as on the chooser; dropped
  // text is left to the widget.
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (CarriesFolder(drag->mimeData())) {
        drag->acceptProposedAction();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (CarriesFolder(drop->mimeData())) {
        TakeDrop(drop);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorandelix::windows

#include "moc_FolderChooser.cpp"
