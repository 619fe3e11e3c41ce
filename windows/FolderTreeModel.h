#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "host/TextCollator.h"

namespace vorandelix::windows {

// The folders of one volume as a tree, for the folder list: sub-folders
// only, in the order the list itself uses (natural, locale-aware, letter
// case ignored), hidden ones left out as the list leaves them out.
//
// A folder's sub-folders are read when the folder is first shown opened, on
// one of the file system's readers (FileSystem::Submit), never on the
// window's thread: a folder of half a million files, or one on a share that
// does not answer, costs the window nothing. How many folders are read at
// once is the readers' bound.
// Only the names and kinds the folder itself reports are read; files are
// never examined. Until its sub-folders are known a folder shows an expand
// arrow; once read, one without sub-folders shows none.
class FolderTreeModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  // The full path of a folder, in Qt's form ('/').
  static constexpr int PathRole = Qt::UserRole + 1;

  // A read under way when the model goes is not waited for: it owns what
  // it touches, and its answer is dropped.
  FolderTreeModel(host::FileSystem& files, const host::TextCollator& collator,
                  QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // Shows the volume whose root is `root`; forgets what was read before.
  void SetRoot(const QString& root);
  const QString& Root() const { return root_->path; }

  // The row of `path` (below the root), reading the folders on the way to
  // it as needed; Revealed() says when it is there. Returns it at once when
  // it is already known, an invalid index otherwise.
  QModelIndex Reveal(const QString& path);
  QModelIndex IndexOf(const QString& path) const;
  QString PathOf(const QModelIndex& index) const;
  // Whether the sub-folders of `index` (or of the root) are being read.
  bool Reading(const QModelIndex& index) const;

  // While paused (during a build, which wants the machine to itself), no
  // folder is read: reads under way give up at once and start again, with
  // those asked for meanwhile, once the pause ends.
  void SetPaused(bool paused);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // The folder asked for by Reveal() is in the tree now.
  void Revealed(const QModelIndex& index);

 private:
  struct Node {
    QString name;
    QString path;
    Node* up = nullptr;
    // Its place among `up`'s children, which are made once, in order, and
    // never moved: parent() needs it for every index a view asks about.
    int row = 0;
    enum class State { NotRead, Reading, Read, Failed } state = State::NotRead;
    QString problem;
    std::vector<std::unique_ptr<Node>> children;
  };

  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOfNode(const Node* node) const;
  Node* FindNode(const QString& path) const;
  void Read(Node* node);
  void FolderRead(quint64 generation, const QString& path, std::vector<std::string> names,
                  const QString& problem, bool interrupted);
  void GoOnRevealing();

  host::FileSystem& files_;
  const host::TextCollator& collator_;
  struct Mailbox;
  std::shared_ptr<Mailbox> mailbox_;
  std::unique_ptr<Node> root_;
  // Changes at every SetRoot: reads of the tree before are dropped.
  quint64 generation_ = 0;
  QString revealing_;
  bool paused_ = false;
  // Folders whose reading waits for the pause to end.
  QStringList deferred_;
};

}  // namespace vorandelix::windows
