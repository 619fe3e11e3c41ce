/*
 * Keeps a tree of sub-folder names below one root and fills it lazily, off the window's thread. A
 * view's fetchMore, Reveal or the end of a pause calls Read, which marks a node Reading and
 * submits a job to the file system. The job collects names in SubFolderNames and posts them
 * through the shared Mailbox to FolderRead, which runs on the model's thread. FolderRead drops
 * answers for an older generation or for nodes no longer Reading, adds sorted children and resumes
 * any pending Reveal. The Mailbox outlives the model, so a late job finds a null model, and its
 * paused flag lets running jobs stop early.
 */
#include "FolderTreeModel.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <string_view>

#include "BuildWords.h"
#include "Paths.h"
#include "engine/basSortSearch.h"

namespace vorandelix::windows {
namespace {

// The names of a folder's sub-folders, as the folder reports them, unless
// the reading is paused meanwhile.
class SubFolderNames final : public host::EntryVisitor {
 public:
  // Holds a reference to the mailbox's flag; the job that creates the visitor keeps that mailbox
  // alive while the visitor exists.
  explicit SubFolderNames(const std::atomic<bool>& paused) : paused_(paused) {}
  bool Visit(const host::FolderEntry& entry) override {
    // Checked before each entry, so a pause stops even a huge folder part-way; `interrupted` makes
    // FolderRead read it again rather than keep a partial list.
    if (paused_.load(std::memory_order_relaxed)) {
      interrupted = true;
      return false;
    }
    if (entry.kind == host::EntryKind::Folder) names.emplace_back(entry.name);
    return true;
  }
  // Records whether the pause is on and returns the opposite, so it returns false once a pause has
  // begun.
  bool Waiting() override { return !(interrupted = paused_.load(std::memory_order_relaxed)); }
  std::vector<std::string> names;
  bool interrupted = false;

 private:
  const std::atomic<bool>& paused_;
};

}  // namespace

// Where a read hands its result: the model, or nobody once it has gone.
struct FolderTreeModel::Mailbox {
  // Held by the destructor while it clears `model` and by a job while it posts, so a job cannot
  // post to a model being destroyed.
  std::mutex mutex;
  FolderTreeModel* model = nullptr;
  // Shared with running jobs, so SetPaused reaches them without their touching the model.
  std::atomic<bool> paused{false};
};

FolderTreeModel::FolderTreeModel(host::FileSystem& files, const host::TextCollator& collator,
                                 QObject* parent)
    : QAbstractItemModel(parent),
      files_(files),
      collator_(collator),
      mailbox_(std::make_shared<Mailbox>()),
      root_(std::make_unique<Node>()) {
  mailbox_->model = this;
}

FolderTreeModel::~FolderTreeModel() {
  // A folder on a share that does not answer keeps its reader waiting for
  // as long as the system lets it; the model does not wait with it, and
  // the answer, when it comes, finds nobody.
  const std::lock_guard lock(mailbox_->mutex);
  mailbox_->model = nullptr;
}

void FolderTreeModel::SetRoot(const QString& root) {
  // Setting the same root again keeps what was read, unless the root's own read failed; then the
  // tree starts over, which retries it.
  if (root == root_->path && root_->state != Node::State::Failed) return;
  beginResetModel();
  // Reads submitted for the old tree carry the old generation, and FolderRead drops them even when
  // their path exists in the new tree.
  ++generation_;
  root_ = std::make_unique<Node>();
  root_->path = root;
  root_->name = root;
  revealing_.clear();
  endResetModel();
}

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  // The invalid index stands for the root, which has no row of its own.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::IndexOfNode(const Node* node) const {
  // Matches NodeOf: the root, a node without `up` and null all map to the invalid index.
  if (node == nullptr || node == root_.get() || node->up == nullptr) return {};
  return createIndex(node->row, 0, const_cast<Node*>(node));
}

FolderTreeModel::Node* FolderTreeModel::FindNode(const QString& path) const {
  Node* node = root_.get();
  if (path == node->path) return node;
  const QString& root = node->path;
  // With root "/a", "/ab" is rejected while "/a/b" passes; a root ending in '/' needs no separator
  // check.
  if (!path.startsWith(root)) return nullptr;
  if (!root.endsWith(QLatin1Char('/')) && path.size() > root.size() &&
      path[root.size()] != QLatin1Char('/')) {
    return nullptr;
  }
  // Empty pieces from doubled or trailing slashes are skipped; each name must match a child
  // exactly, so a folder not yet read yields nullptr.
  const QStringList names = path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& name : names) {
    Node* next = nullptr;
    for (const auto& child : node->children) {
      if (child->name == name) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    node = next;
  }
  return node;
}

QModelIndex FolderTreeModel::IndexOf(const QString& path) const {
  return IndexOfNode(FindNode(path));
}

QString FolderTreeModel::PathOf(const QModelIndex& index) const { return NodeOf(index)->path; }

bool FolderTreeModel::Reading(const QModelIndex& index) const {
  return NodeOf(index)->state == Node::State::Reading;
}

QModelIndex FolderTreeModel::Reveal(const QString& path) {
  // Set before the lookup so that GoOnRevealing, here and after each read, knows the target.
  revealing_ = path;
  const QModelIndex known = IndexOf(path);
  // Already in the tree, or the root itself: the reveal ends at once and no Revealed is emitted.
  if (known.isValid() || path == root_->path) {
    revealing_.clear();
    return known;
  }
  GoOnRevealing();
  // Valid only when every folder on the way was already read; otherwise Revealed follows when the
  // last read arrives.
  return IndexOf(path);
}

void FolderTreeModel::GoOnRevealing() {
  // Walks from the root again on each call, so calling it after every finished read is enough to
  // move on.
  if (revealing_.isEmpty()) return;
  const QString& root = root_->path;
  if (!revealing_.startsWith(root)) {
    revealing_.clear();
    return;
  }
  const QStringList names =
      revealing_.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  Node* node = root_.get();
  for (const QString& name : names) {
    // Read does nothing for nodes already read or being read.
    if (node->state == Node::State::NotRead) Read(node);
    if (node->state == Node::State::Reading) return;  // on with it when it is read
    Node* next = nullptr;
    for (const auto& child : node->children) {
      if (child->name == name) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr) {
      // Not there to be shown (a hidden folder, or one gone meanwhile).
      revealing_.clear();
      return;
    }
    node = next;
  }
  revealing_.clear();
  emit Revealed(IndexOfNode(node));
}

void FolderTreeModel::SetPaused(bool paused) {
  // A repeated value does nothing, so deferred_ is drained once per pause.
  if (paused == paused_) return;
  paused_ = paused;
  mailbox_->paused.store(paused, std::memory_order_relaxed);
  if (paused) return;
  // Taken out whole before reading; a path FindNode no longer finds is dropped.
  const QStringList waiting = std::exchange(deferred_, {});
  for (const QString& path : waiting) {
    if (Node* node = FindNode(path)) Read(node);
  }
  GoOnRevealing();
}

void FolderTreeModel::Read(Node* node) {
  // Only NotRead nodes start a read, so repeated fetchMore calls submit one job per folder.
  if (node->state != Node::State::NotRead) return;
  if (paused_) {
    // Kept as a path, not a node pointer, and without duplicates.
    if (!deferred_.contains(node->path)) deferred_ << node->path;
    return;
  }
  node->state = Node::State::Reading;
  // Copied for the job, which must not touch the node or the model: either may be gone when it
  // runs.
  const quint64 generation = generation_;
  const QString path = node->path;
  const std::string native = NativePath(path);
  // The read owns what it touches: the mailbox, and the file system the
  // reader hands it.
  files_.Submit([native, path, generation, mailbox = mailbox_](host::FileSystem& files) {
    SubFolderNames visitor(mailbox->paused);
    const std::error_code error = files.Enumerate(native, host::EntryChoice::FilesAndFolders,
                                                  visitor);
    const bool interrupted = visitor.interrupted;
    // An interrupted read carries no error, so a pause never marks a folder Failed.
    const std::error_code problem = interrupted ? std::error_code() : error;
    auto names = std::make_shared<std::vector<std::string>>(std::move(visitor.names));
    const std::lock_guard lock(mailbox->mutex);
    if (mailbox->model == nullptr) return;
    FolderTreeModel* model = mailbox->model;
    // Queued while the mutex is held; FolderRead then runs as an ordinary event on the model's
    // thread, where it may change the tree.
    QMetaObject::invokeMethod(
        model,
        [model, generation, path, names, problem, interrupted] {
          model->FolderRead(generation, path, std::move(*names),
                            problem ? BuildWords::Error(problem) : QString(), interrupted);
        },
        Qt::QueuedConnection);
  });
}

void FolderTreeModel::FolderRead(quint64 generation, const QString& path,
                                 std::vector<std::string> names, const QString& problem,
                                 bool interrupted) {
  if (generation != generation_) return;
  Node* node = FindNode(path);
  // Looked up by path, since the requesting node may be gone; a node not Reading has had its
  // answer already.
  if (node == nullptr || node->state != Node::State::Reading) return;
  if (interrupted) {
    // Read again once the pause is over.
    node->state = Node::State::NotRead;
    // If the pause is still on, Read only puts the path in deferred_.
    Read(node);
    return;
  }
  const QModelIndex index = IndexOfNode(node);
  // A Failed folder keeps no children, loses its expand arrow and shows the reason as its tooltip.
  if (!problem.isEmpty()) {
    node->state = Node::State::Failed;
    node->problem = problem;
  } else {
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::vector<std::size_t> order = engine::SortOrder(views, collator_);
    if (!order.empty()) {
      // The rows are announced as one block before the nodes exist; an empty folder inserts none.
      beginInsertRows(index, 0, static_cast<int>(order.size()) - 1);
      node->children.reserve(order.size());
      for (std::size_t k : order) {
        auto child = std::make_unique<Node>();
        child->name = FromUtf8(names[k]);
        child->path = JoinPath(path, child->name);
        child->up = node;
        // Set once from the insertion order, so parent() can rebuild an index without searching.
        child->row = static_cast<int>(node->children.size());
        node->children.push_back(std::move(child));
      }
      node->state = Node::State::Read;
      endInsertRows();
    }
    node->state = Node::State::Read;
  }
  // The expand arrow of a folder without sub-folders goes.
  if (index.isValid()) emit dataChanged(index, index);
  // This read may be the one a reveal was waiting for.
  GoOnRevealing();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= node->children.size()) {
    return {};
  }
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOfNode(static_cast<Node*>(child.internalPointer())->up);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = NodeOf(index);
  switch (role) {
    case Qt::DisplayRole:
      return node->name;
    case PathRole:
      return node->path;
    case Qt::ToolTipRole:
      return node->problem.isEmpty() ? QVariant() : QVariant(node->problem);
    default:
      return {};
  }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  switch (node->state) {
    // An unread folder claims children, so the view draws an expand arrow and calls fetchMore when
    // it is opened.
    case Node::State::NotRead:
    case Node::State::Reading:
      return true;
    case Node::State::Read:
      return !node->children.empty();
    case Node::State::Failed:
      return false;
  }
  return false;
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  // A Failed folder is not fetched again.
  return NodeOf(parent)->state == Node::State::NotRead;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) { Read(NodeOf(parent)); }

}  // namespace vorandelix::windows

#include "moc_FolderTreeModel.cpp"
