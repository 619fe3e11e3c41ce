#pragma once

#include <QString>
#include <QWidget>

#include "FolderCheck.h"
#include "host/FileSystem.h"
#include "host/TextCollator.h"
#include "host/Volumes.h"

class QComboBox;
class QDropEvent;
class QLineEdit;
class QMimeData;
class QModelIndex;
class QTreeView;

namespace vorandelix::windows {

class FolderTreeModel;

// Where the user picks the folder to list: the drive list (`Drive1`), the
// path field (`txtFolder`) and the folder tree (`Dir1`), and folders dropped
// on it or on any widget handed to AcceptDropsOn(). Only folders that can be
// read are opened; a folder chosen in any of these ways that cannot be is
// refused with the reason, and the folder open stays open.
class FolderChooser final : public QWidget {
  Q_OBJECT

 public:
  FolderChooser(host::FileSystem& files, const host::TextCollator& collator,
                host::Volumes& volumes, QWidget* parent = nullptr);
  ~FolderChooser() override;

  // The folder a build reads, in Qt's form ('/').
  const QString& OpenFolder() const { return openFolder_; }
  // Opens `folder` (absolute, relative to the open folder, or starting
  // with "~"). Returns false, with `problem` saying why, when it is not a
  // folder that can be read, or with `problem` empty when the user stopped
  // the check; then nothing changes.
  bool OpenFolder(const QString& folder, QString* problem = nullptr);
  // Opens the folder typed into the path field, as Enter does. Returns
  // false, after telling the user why, when it cannot be opened; the field
  // then shows the open folder again.
  bool CommitTypedFolder();

  // Folders dropped on `target` open as if dropped on the chooser; anything
  // else dropped there is left to it.
  void AcceptDropsOn(QWidget* target);
  // Whether a drag carries a folder to open, and opening it.
  static bool CarriesFolder(const QMimeData* mime);
  void TakeDrop(QDropEvent* event);

  // Stops waiting for a folder being checked (the window goes).
  void StopChecking();

  // A build runs: the tree reads nothing meanwhile.
  void PauseReading(bool paused);

  // Its parts, for the window's keyboard order only: what they show and do
  // is the chooser's own.
  QWidget* Drives() const;
  QWidget* PathField() const;
  QWidget* Tree() const;

 signals:
  void FolderOpened(const QString& folder);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillDrives(const QString& mustHold);
  void DriveChosen(int index);
  void FolderClicked(const QModelIndex& index);
  void ShowFolder(const QString& folder, const QString& volumeRoot);
  // Selects `index` in the tree; an invalid index (a folder the tree does
  // not show) selects nothing.
  void SelectInTree(const QModelIndex& index);
  void ScrollToOpenFolder();
  void FolderFieldLeft();
  void Refuse(const QString& folder, const QString& problem);
  // CheckFolder, one folder at a time, showing after a moment that it
  // waits, with a Stop button.
  FolderCheck Check(const QString& folder);

  host::FileSystem& files_;
  host::Volumes& volumes_;
  QComboBox* drives_ = nullptr;
  QLineEdit* path_ = nullptr;
  QTreeView* tree_ = nullptr;
  FolderTreeModel* model_ = nullptr;
  QString openFolder_;
  // The program moves the tree's selection: not a folder the user chose.
  bool selecting_ = false;
  // A folder is being checked; the last folder clicked meanwhile waits.
  bool checking_ = false;
  bool stopCheck_ = false;
  QString clickedWhileChecking_;
};

}  // namespace vorandelix::windows
