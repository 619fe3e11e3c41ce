#include "FolderScan.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "ListLine.h"
#include "Listing.h"
#include "basSortSearch.h"

namespace vorandelix::engine {
namespace {

// The level a folder may lie at and still be added or entered with "All
// Sub-Folders": deep enough for any real tree, and a bound on the recursion.
constexpr std::int64_t kDeepestLevel = 99;

// Collects one folder's sub-folders, and keeps the names of its files when
// the folder is listed.
class SubFolderCollector final : public host::EntryVisitor {
 public:
  SubFolderCollector(const std::string& prefix, NameStore* keptFiles, NameFilter* keepOnly,
                     bool viaLink, bool systemViewsListed, BuildClock& clock,
                     BuildTally& tally)
      : prefix_(prefix),
        keptFiles_(keptFiles),
        keepOnly_(keepOnly),
        viaLink_(viaLink),
        systemViewsListed_(systemViewsListed),
        clock_(clock),
        tally_(tally) {}

  std::vector<FolderScan::SubFolder> subs;

  bool Visit(const host::FolderEntry& entry) override {
    if (entry.kind == host::EntryKind::File) {
      if (keptFiles_ != nullptr &&
          (keepOnly_ == nullptr || keepOnly_->Admits(entry.name, prefix_.size()))) {
        keptFiles_->Add(entry.name);
      }
    } else if (entry.systemView && !systemViewsListed_) {
      // /proc and /sys hold no files of the user's, and their links lead
      // back into the whole tree.
    } else if (!CanBeListLine(entry.name)) {
      ++tally_.namesLeftOut;
    } else {
      subs.push_back({prefix_ + std::string(entry.name), entry.id, entry.throughLink,
                      entry.mountRoot, viaLink_, viaLink_});
    }
    clock_.MaybeYield();
    return !clock_.StopSeen();
  }
  bool VisitUnreadable(std::string_view name, std::error_code error) override {
    tally_.NoteUnreadable(prefix_ + std::string(name), error);
    clock_.MaybeYield();
    return !clock_.StopSeen();
  }
  bool Waiting() override {
    clock_.YieldNow();
    return !clock_.StopSeen();
  }

 private:
  const std::string& prefix_;
  NameStore* const keptFiles_;
  NameFilter* const keepOnly_;
  const bool viaLink_;
  const bool systemViewsListed_;
  BuildClock& clock_;
  BuildTally& tally_;
};

}  // namespace

FolderScan::FolderScan(host::FileSystem& files, const host::TextCollator& collator,
                       BuildSettings& settings, BuildClock& clock, BuildTally& tally,
                       std::int64_t baseLevel, std::vector<std::string>& folderList,
                       KeptNames& kept, const FilePattern* leaveOut,
                       const FilePattern* keepOnly)
    : files_(files),
      collator_(collator),
      settings_(settings),
      clock_(clock),
      tally_(tally),
      baseLevel_(baseLevel),
      folderList_(folderList),
      kept_(kept),
      leaveOut_(leaveOut),
      keepOnly_(keepOnly) {}

std::error_code FolderScan::ScanTree(const std::string& start,
                                     const host::Attributes& attributes, bool listed) {
  systemViewsListed_ = attributes.systemView;
  const EndOfWalk endOfWalk(files_);
  // The start folder's own files are in the list or out of it as the
  // Parent Folder box says, and its tree is the one being listed: a link
  // back to it is neither listed nor followed.
  reached_[attributes.id] = {true, true, 1};

  // A folder is listed under a path without links whenever it has one, so
  // the tree is walked first without following any, and without entering
  // mounts (a mount of a folder of the tree would otherwise come before the
  // folder itself); then the mounts; then the folders that links lead to,
  // level by level of links. Were links followed where they stand, a link
  // seen early (from "/", /proc/<pid>/cwd is one) would list a folder under
  // a path that stops working, and the folder's real path would then be
  // skipped as a folder already reached.
  //
  // Without the start folder there is nothing to build; any other folder
  // that cannot be read is skipped, and the rest of the tree is still worth
  // listing.
  if (const std::error_code error = ScanFolder(start, listed ? 0 : kNotListed, false)) {
    return error;
  }
  while (!clock_.StopRequested()) {
    std::deque<SubFolder>& from =
        !mountedFolders_.empty() ? mountedFolders_ : linkedFolders_;
    if (from.empty()) break;
    std::vector<SubFolder> one;
    one.push_back(std::move(from.front()));
    from.pop_front();
    TakeSubFolders(std::move(one));
  }
  return {};
}

std::error_code FolderScan::ScanFolder(const std::string& folder, std::size_t listIndex,
                                       bool viaLink) {
  clock_.Progress().phase = BuildPhase::Scanning;
  clock_.Progress().folder = folder;
  clock_.MaybeYield();
  if (clock_.StopRequested()) return {};

  std::vector<SubFolder> subs;
  if (const std::error_code error = GetSubFolders(folder, listIndex, viaLink, subs)) {
    return error;
  }
  // Links and mounts wait for the rest of the tree; a mount reached through
  // a link waits with the links.
  const auto later = std::stable_partition(
      subs.begin(), subs.end(),
      [](const SubFolder& sub) { return !sub.throughLink && !sub.mountRoot; });
  for (auto sub = later; sub != subs.end(); ++sub) {
    sub->checked = true;
    if (sub->throughLink || sub->viaLink) {
      sub->viaLink = true;
      linkedFolders_.push_back(std::move(*sub));
    } else {
      mountedFolders_.push_back(std::move(*sub));
    }
  }
  subs.erase(later, subs.end());
  TakeSubFolders(std::move(subs));
  return {};
}

bool FolderScan::LevelChosen(std::int64_t level) {
  switch (level) {
    case 0: return false;
    case 1: return settings_.LevelChecked(LevelBox::OneLevel);
    case 2: return settings_.LevelChecked(LevelBox::TwoLevels);
    case 3: return settings_.LevelChecked(LevelBox::ThreeLevels);
    default: return settings_.LevelChecked(LevelBox::AllSubFolders);
  }
}

bool FolderScan::EntersFully(std::int64_t level, std::int64_t limit) {
  // Entering a folder at `level` reaches every folder below it that could
  // be listed when every level below it, down to the deepest, is ticked
  // (the levels from 4 on share one box).
  for (std::int64_t below = level + 1; below <= std::min<std::int64_t>(limit, 4);
       ++below) {
    if (!LevelChosen(below)) return false;
  }
  return true;
}

std::int64_t FolderScan::DeepestLevel() {
  // The deepest box that is ticked says how far down the scan goes, so
  // "3 levels deep" alone passes through levels 1 and 2 without adding them.
  if (settings_.LevelChecked(LevelBox::AllSubFolders)) return kDeepestLevel;
  if (settings_.LevelChecked(LevelBox::ThreeLevels)) return 3;
  if (settings_.LevelChecked(LevelBox::TwoLevels)) return 2;
  if (settings_.LevelChecked(LevelBox::OneLevel)) return 1;
  return 0;
}

void FolderScan::TakeSubFolders(std::vector<SubFolder> subs) {
  if (subs.empty()) return;

  // A folder's level is its depth below the start folder. All sub-folders
  // of one folder share it.
  const std::int64_t level = CountSeparators(subs.front().path) - baseLevel_;
  const bool add = LevelChosen(level);
  const std::int64_t limit = DeepestLevel();
  const bool enter = limit > level;
  const auto levelBit = static_cast<std::uint8_t>(1u << std::min<std::int64_t>(level, 4));
  const bool fully = EntersFully(level, limit);

  // What to do with each: a folder reached through the tree itself is
  // always taken. One reached through a link or a mount is listed once,
  // under the first path that reaches it at a ticked level, and entered
  // only when that can list folders below it not listed yet.
  struct Taken {
    std::size_t sub;
    std::size_t listIndex;
  };
  std::vector<Taken> entered;
  entered.reserve(enter ? subs.size() : 0);
  for (std::size_t k = 0; k < subs.size(); ++k) {
    const SubFolder& sub = subs[k];
    Reach& reach = reached_[sub.id];
    bool addIt = add;
    bool enterIt = enter;
    if (sub.checked) {
      if (add && reach.listed) {
        addIt = false;
        tally_.alreadyListed.push_back(sub.path);
      }
      if (reach.enteredFully || (reach.enteredAt & levelBit) != 0) enterIt = false;
    }
    if (addIt) reach.listed = true;
    if (enterIt) {
      reach.enteredAt |= levelBit;
      reach.enteredFully = reach.enteredFully || fully;
    }
    std::size_t listIndex = kNotListed;
    if (addIt) {
      listIndex = folderList_.size();
      folderList_.push_back(sub.path);
    }
    if (enterIt) entered.push_back({k, listIndex});
  }

  if (entered.empty()) return;
  std::vector<std::string> paths;
  paths.reserve(entered.size());
  for (const Taken& taken : entered) paths.push_back(WithSeparator(subs[taken.sub].path));
  files_.ExpectFolders(std::move(paths), host::EntryChoice::FilesAndFolders);
  for (const Taken& taken : entered) {
    const SubFolder& sub = subs[taken.sub];
    if (const std::error_code error = ScanFolder(sub.path, taken.listIndex, sub.viaLink)) {
      tally_.NoteUnreadable(sub.path, error);
    }
    if (clock_.StopRequested()) return;
  }
}

std::error_code FolderScan::GetSubFolders(const std::string& folder, std::size_t listIndex,
                                          bool viaLink, std::vector<SubFolder>& subs) {
  const std::string prefix = WithSeparator(folder);
  const bool listed = listIndex != kNotListed;
  if (listed) kept_.store.BeginFolder();
  // Counted for the folder alone: a folder not read whole is read again.
  std::int64_t leftOut = 0, tooLong = 0;
  std::optional<NameFilter> keepOnly;
  if (listed && keepOnly_ != nullptr) keepOnly.emplace(*keepOnly_, leftOut, tooLong);
  SubFolderCollector collector(prefix, listed ? &kept_.store : nullptr,
                               keepOnly ? &*keepOnly : nullptr, viaLink, systemViewsListed_,
                               clock_, tally_);
  if (const std::error_code error =
          files_.Enumerate(prefix, host::EntryChoice::FilesAndFolders, collector)) {
    return error;
  }
  // A scan cut short by Stop has not seen every file.
  if (listed && !clock_.StopSeen()) {
    if (kept_.byFolder.size() <= listIndex) kept_.byFolder.resize(listIndex + 1);
    kept_.byFolder[listIndex] = {true, kept_.store.EndFolder(), leftOut, tooLong};
  }

  // Folders left out by name are neither listed nor entered (nor read
  // ahead): a NAS's thumbnails and a disk's recycle bin are not pictures.
  if (leaveOut_ != nullptr) {
    std::erase_if(collector.subs, [&](const SubFolder& sub) {
      if (!leaveOut_->Matches(std::string_view(sub.path).substr(prefix.size()))) return false;
      ++tally_.foldersLeftOut;
      return true;
    });
  }

  // Which of two paths to the same folder (a folder and a bind mount of it,
  // two links to it) is kept must not depend on the order the file system
  // keeps entries in. All paths share `prefix`, so the names alone decide.
  std::vector<std::string_view> names;
  names.reserve(collector.subs.size());
  for (const SubFolder& sub : collector.subs) {
    names.push_back(std::string_view(sub.path).substr(prefix.size()));
  }
  subs.clear();
  subs.reserve(collector.subs.size());
  for (std::size_t k : SortOrder(names, collator_)) {
    subs.push_back(std::move(collector.subs[k]));
  }
  return {};
}

}  // namespace vorandelix::engine
