#include "AddFiles.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>

#include "basSortSearch.h"
#include "host/Platform.h"
#include "host/Utf8.h"

namespace vorandelix::engine {
namespace {

using host::kLineEnd;
using host::kPathSeparator;

// The level a folder may lie at and still be added or entered with "All
// Sub-Folders": deep enough for any real tree, and a bound on the recursion.
constexpr std::int64_t kDeepestLevel = 99;

// A build that cannot start: nothing has been touched yet.
struct Refusal {
  BuildFailure failure;
};

// A build stopped before it started: nothing has been touched.
struct Stopped {};

// A build that cannot go on.
struct Failure {
  BuildFailure failure;
  std::error_code error;
};

// However a walk of folders ends, the file system hears that it is over
// and stops reading ahead for it.
class EndOfWalk {
 public:
  explicit EndOfWalk(host::FileSystem& files) : files_(files) {}
  ~EndOfWalk() { files_.EndWalk(); }
  EndOfWalk(const EndOfWalk&) = delete;
  EndOfWalk& operator=(const EndOfWalk&) = delete;

 private:
  host::FileSystem& files_;
};

// A folder that could not be enumerated.
struct FolderUnreadable {
  std::error_code error;
};

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != kPathSeparator) {
    folder.push_back(kPathSeparator);
  }
  return folder;
}

// True when `text` is well-formed UTF-8 without a line break: only such a
// name can be written as (part of) one list line.
bool CanBeListLine(std::string_view text) {
  // Most names are ASCII without control characters.
  if (std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 &&
               static_cast<unsigned char>(c) < 0x80;
      })) {
    return true;
  }
  for (std::size_t i = 0; i < text.size();) {
    const host::CodePoint c = host::DecodeUtf8(text, i);
    if (c.length == 0 || c.value == '\n' || c.value == '\r' ||
        (c.value >= 0xD800 && c.value <= 0xDFFF)) {
      return false;
    }
    i += c.length;
  }
  return true;
}

}  // namespace

std::int64_t CountBackslashes(std::string_view text) {
  return std::count(text.begin(), text.end(), kPathSeparator);
}

ListEngine::ListEngine(host::FileSystem& files,
                       const host::TextCollator& collator, EngineView view)
    : files_(files), collator_(collator), view_(view) {}

void ListEngine::BuildList(std::string startFolder, std::string_view listMode) {
  // The commands stay enabled during a build, so New List can arrive from
  // inside one of its own event yields. A build inside a build would empty
  // the list and the folder list under the running one.
  if (building_) return;
  building_ = true;
  struct EndOfBuild {
    bool& building;
    ~EndOfBuild() { building = false; }
  } endOfBuild{building_};

  stopSeen_ = false;
  reached_.clear();
  alreadyListed_.clear();
  unreadable_.clear();
  namesLeftOut_ = 0;
  listedFiles_ = 0;
  scanned_.clear();
  scannedNames_.Clear();
  progress_ = {};
  lastYield_ = std::chrono::steady_clock::now();
  yieldCountdown_ = 0;

  BuildReport report;
  try {
    folderList_.clear();
    view_.monitor.ClearStopRequest();
    if (startFolder.empty()) startFolder = view_.settings.StartFolder();

    // What can be known wrong before the scan is refused before the list is
    // touched: a mistyped pattern must neither cost a walk of the whole
    // tree nor empty the list the user has.
    if (startFolder.empty()) throw Refusal{BuildFailure::NoFolder};
    report.folder = startFolder;
    if (!CanBeListLine(startFolder)) {
      throw Refusal{BuildFailure::FolderNameNotText};
    }
    {
      // The listing reads the pattern again when it starts, so a pattern
      // chosen during the scan still applies.
      const std::string pattern = view_.settings.FilePattern();
      if (!FilePattern::Parse(pattern, &report.patternProblem, &collator_)) {
        report.pattern = pattern;
        throw Refusal{BuildFailure::PatternRefused};
      }
    }
    // The folder is examined off this thread: on a hung network share the
    // answer may never come, and the windows must go on meanwhile.
    struct StartWaiting : host::EntryVisitor {
      ListEngine& engine;
      explicit StartWaiting(ListEngine& e) : engine(e) {}
      bool Visit(const host::FolderEntry&) override { return false; }
      bool Waiting() override {
        engine.YieldNow();
        return !engine.stopSeen_;
      }
    } startWaiting(*this);
    progress_.folder = startFolder;
    const host::Attributes start =
        files_.ExamineFolder(startFolder, startWaiting);
    if (start.waitEnded || StopRequested()) throw Stopped{};
    if (!start.exists) {
      report.error = start.error;
      throw Refusal{BuildFailure::FolderUnreadable};
    }
    if (!start.isFolder) throw Refusal{BuildFailure::NotAFolder};
    if (!start.readable) {
      report.error = start.error;
      throw Refusal{BuildFailure::FolderUnreadable};
    }

    if (listMode != "append") {
      fileCount_ = 0;
      view_.list.SetListText(std::string());
    }
    baseLevel_ = CountBackslashes(startFolder);
    if (startFolder.back() == kPathSeparator) --baseLevel_;
    const bool includeParent = view_.settings.IncludeParent();
    if (includeParent) folderList_.push_back(startFolder);

    startFolder_ = &startFolder;
    ScanTree(startFolder, start, includeParent);
    if (StopRequested()) {
      report.end = BuildEnd::StoppedInScan;
    } else {
      progress_ = {BuildPhase::Sorting, {}, 0, 0};
      YieldNow();
      // The kept names go with their folders into list order.
      std::vector<ScannedFiles> scanned(folderList_.size());
      {
        const std::vector<std::size_t> order =
            FolderPathOrder(folderList_, collator_);
        std::vector<std::string> sorted;
        sorted.reserve(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
          sorted.push_back(std::move(folderList_[order[k]]));
          if (order[k] < scanned_.size()) {
            scanned[k] = std::move(scanned_[order[k]]);
          }
        }
        folderList_ = std::move(sorted);
        scanned_.clear();
      }
      PatternProblem refused = PatternProblem::None;
      const std::string patternText = view_.settings.FilePattern();
      const std::optional<FilePattern> pattern =
          FilePattern::Parse(patternText, &refused, &collator_);
      if (!pattern) {
        report.pattern = patternText;
        report.patternProblem = refused;
        throw Failure{BuildFailure::PatternRefused, {}};
      }
      AddFilesFromFolders(folderList_, std::move(scanned), *pattern, report);
    }
  } catch (const Stopped&) {
    report.end = BuildEnd::StoppedInScan;
  } catch (const Refusal& refusal) {
    report.end = BuildEnd::Refused;
    report.failure = refusal.failure;
  } catch (const Failure& failure) {
    report.end = BuildEnd::Failed;
    report.failure = failure.failure;
    report.error = failure.error;
  } catch (const std::bad_alloc&) {
    report.end = BuildEnd::Failed;
    report.failure = BuildFailure::OutOfMemory;
  } catch (const std::system_error& e) {
    report.end = BuildEnd::Failed;
    report.failure = BuildFailure::Other;
    report.error = e.code();
  } catch (const std::exception&) {
    // Whatever it says is the program's own fault, with no words for the
    // user in it.
    report.end = BuildEnd::Failed;
    report.failure = BuildFailure::Other;
    report.error = host::Problem::Unexpected;
  }
  startFolder_ = nullptr;
  scanned_.clear();
  scannedNames_.Clear();
  std::string().swap(listedNames_);

  report.fileCount = fileCount_;
  report.namesLeftOut = namesLeftOut_;
  report.unreadable.reserve(unreadable_.size());
  for (const auto& [folder, error] : unreadable_) {
    report.unreadable.push_back({folder, error});
  }
  unreadable_.clear();
  report.alreadyListed = std::move(alreadyListed_);
  alreadyListed_.clear();
  reached_.clear();
  view_.monitor.BuildEnded(report);
}

void ListEngine::ScanTree(const std::string& start,
                          const host::Attributes& attributes, bool listed) {
  mountedFolders_.clear();
  linkedFolders_.clear();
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
  ScanFolder(start, listed ? 0 : kNotListed, false);
  while (!StopRequested()) {
    std::deque<SubFolder>& from =
        !mountedFolders_.empty() ? mountedFolders_ : linkedFolders_;
    if (from.empty()) break;
    std::vector<SubFolder> one;
    one.push_back(std::move(from.front()));
    from.pop_front();
    TakeSubFolders(std::move(one));
  }
  mountedFolders_.clear();
  linkedFolders_.clear();
}

void ListEngine::ScanFolder(const std::string& folder, std::size_t listIndex,
                            bool viaLink) {
  progress_.phase = BuildPhase::Scanning;
  progress_.folder = folder;
  MaybeYield();
  if (StopRequested()) return;

  std::vector<SubFolder> subs;
  try {
    subs = GetSubFolders(folder, listIndex, viaLink);
  } catch (const FolderUnreadable& unreadable) {
    // Without the start folder there is nothing to build; any other folder
    // is skipped, and the rest of the tree is still worth listing.
    if (&folder == startFolder_) {
      throw Failure{BuildFailure::FolderUnreadable, unreadable.error};
    }
    NoteUnreadable(folder, unreadable.error);
    return;
  }
  // Links and mounts wait for the rest of the tree; a mount reached through
  // a link waits with the links.
  const auto later = std::stable_partition(
      subs.begin(), subs.end(), [](const SubFolder& sub) {
        return !sub.throughLink && !sub.mountRoot;
      });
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
}

bool ListEngine::LevelChosen(std::int64_t level) {
  switch (level) {
    case 0: return false;
    case 1: return view_.settings.LevelChecked(LevelBox::OneLevel);
    case 2: return view_.settings.LevelChecked(LevelBox::TwoLevels);
    case 3: return view_.settings.LevelChecked(LevelBox::ThreeLevels);
    default: return view_.settings.LevelChecked(LevelBox::AllSubFolders);
  }
}

bool ListEngine::EntersFully(std::int64_t level, std::int64_t limit) {
  // Entering a folder at `level` reaches every folder below it that could
  // be listed when every level below it, down to the deepest, is ticked
  // (the levels from 4 on share one box).
  for (std::int64_t below = level + 1;
       below <= std::min<std::int64_t>(limit, 4); ++below) {
    if (!LevelChosen(below)) return false;
  }
  return true;
}

std::int64_t ListEngine::DeepestLevel() {
  // The deepest box that is ticked says how far down the scan goes, so
  // "3 levels deep" alone passes through levels 1 and 2 without adding them.
  if (view_.settings.LevelChecked(LevelBox::AllSubFolders)) return kDeepestLevel;
  if (view_.settings.LevelChecked(LevelBox::ThreeLevels)) return 3;
  if (view_.settings.LevelChecked(LevelBox::TwoLevels)) return 2;
  if (view_.settings.LevelChecked(LevelBox::OneLevel)) return 1;
  return 0;
}

void ListEngine::TakeSubFolders(std::vector<SubFolder> subs) {
  if (subs.empty()) return;

  // A folder's level is its depth below the start folder. All sub-folders
  // of one folder share it.
  const std::int64_t level = CountBackslashes(subs.front().path) - baseLevel_;
  const bool add = LevelChosen(level);
  const std::int64_t limit = DeepestLevel();
  const bool enter = limit > level;
  const auto levelBit =
      static_cast<std::uint8_t>(1u << std::min<std::int64_t>(level, 4));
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
        alreadyListed_.push_back(sub.path);
      }
      if (reach.enteredFully || (reach.enteredAt & levelBit) != 0) {
        enterIt = false;
      }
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
  for (const Taken& taken : entered) {
    paths.push_back(WithSeparator(subs[taken.sub].path));
  }
  files_.ExpectFolders(std::move(paths), host::EntryChoice::FilesAndFolders);
  for (const Taken& taken : entered) {
    const SubFolder& sub = subs[taken.sub];
    ScanFolder(sub.path, taken.listIndex, sub.viaLink);
    if (StopRequested()) return;
  }
}

std::vector<ListEngine::SubFolder> ListEngine::GetSubFolders(
    const std::string& folder, std::size_t listIndex, bool viaLink) {
  const std::string prefix = WithSeparator(folder);

  struct Collector : host::EntryVisitor {
    ListEngine& engine;
    const std::string& prefix;
    const bool keepFiles;
    const bool viaLink;
    std::vector<SubFolder> subs;
    Collector(ListEngine& e, const std::string& p, bool k, bool l)
        : engine(e), prefix(p), keepFiles(k), viaLink(l) {}
    bool Visit(const host::FolderEntry& entry) override {
      if (entry.kind == host::EntryKind::File) {
        if (keepFiles) engine.scannedNames_.Add(entry.name);
      } else if (entry.systemView && !engine.systemViewsListed_) {
        // /proc and /sys hold no files of the user's, and their links lead
        // back into the whole tree.
      } else if (!CanBeListLine(entry.name)) {
        ++engine.namesLeftOut_;
      } else {
        subs.push_back({prefix + std::string(entry.name), entry.id,
                        entry.throughLink, entry.mountRoot, viaLink,
                        viaLink});
      }
      engine.MaybeYield();
      return !engine.stopSeen_;
    }
    bool VisitUnreadable(std::string_view name,
                         std::error_code error) override {
      engine.NoteUnreadable(prefix + std::string(name), error);
      engine.MaybeYield();
      return !engine.stopSeen_;
    }
    bool Waiting() override {
      engine.YieldNow();
      return !engine.stopSeen_;
    }
  };
  const bool listed = listIndex != kNotListed;
  if (listed) scannedNames_.BeginFolder();
  Collector collector(*this, prefix, listed, viaLink);

  const std::error_code error = files_.Enumerate(
      prefix, host::EntryChoice::FilesAndFolders, collector);
  if (error) throw FolderUnreadable{error};
  // A scan cut short by Stop has not seen every file.
  if (listed && !stopSeen_) {
    if (scanned_.size() <= listIndex) scanned_.resize(listIndex + 1);
    scanned_[listIndex] = {true, scannedNames_.EndFolder()};
  }

  // Which of two paths to the same folder (a folder and a bind mount of it,
  // two links to it) is kept must not depend on the order the file system
  // keeps entries in. All paths share `prefix`, so the names alone decide.
  std::vector<std::string_view> names;
  names.reserve(collector.subs.size());
  for (const SubFolder& sub : collector.subs) {
    names.push_back(std::string_view(sub.path).substr(prefix.size()));
  }
  std::vector<SubFolder> subs;
  subs.reserve(collector.subs.size());
  for (std::size_t k : SortOrder(names, collator_)) {
    subs.push_back(std::move(collector.subs[k]));
  }
  return subs;
}

void ListEngine::AddFilesFromFolders(std::vector<std::string> folders,
                                     std::vector<ScannedFiles> scanned,
                                     const FilePattern& pattern,
                                     BuildReport& report) {
  const std::int64_t countBefore = fileCount_;
  const auto n = static_cast<std::int64_t>(folders.size());
  report.foldersToList = n;
  progress_ = {BuildPhase::Listing, {}, 0, n};

  // The matching names of each folder, sorted, and the size of the lines
  // they make.
  struct ListedFolder {
    std::size_t folder;
    std::size_t namesEnd;  // in listedNames_
  };
  std::vector<ListedFolder> listed;
  std::size_t kept = 0;
  for (const ScannedFiles& files : scanned) {
    if (files.complete) kept += scannedNames_.Size(files.names);
  }
  listedNames_.clear();
  listedNames_.reserve(kept);
  host::ExpectFill(listedNames_.data(), listedNames_.capacity());
  std::size_t total = 0;
  std::int64_t processed = 0;

  // The folders the scan did not keep are read here, in this order.
  const EndOfWalk endOfWalk(files_);
  {
    std::vector<std::string> unread;
    for (std::size_t k = 0; k < folders.size(); ++k) {
      if (!scanned[k].complete) unread.push_back(WithSeparator(folders[k]));
    }
    if (!unread.empty()) {
      files_.ExpectFolders(std::move(unread), host::EntryChoice::Files);
    }
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // A Stop seen while a folder was listed ends the listing after that
    // folder, so that no folder is in the list in part.
    if (StopRequested()) {
      report.end = BuildEnd::StoppedInListing;
      break;
    }
    const auto k = static_cast<std::size_t>(i);
    progress_.folder = folders[k];
    progress_.folderNumber = i + 1;
    const std::int64_t filesBefore = listedFiles_;
    const std::size_t namesBefore = listedNames_.size();
    if (GetFolderFiles(folders[k], scanned[k], pattern)) {
      ++processed;
      const auto files = static_cast<std::size_t>(listedFiles_ - filesBefore);
      if (files > 0) {
        listed.push_back({k, listedNames_.size()});
        // Each name's NUL makes room for the separator the folder may lack.
        total += files * (folders[k].size() + kLineEnd.size()) +
                 (listedNames_.size() - namesBefore);
      }
    }
    MaybeYield();
  }
  // What the sorting needed goes before the list text is made: for a folder
  // of a few hundred thousand files it is as big as the text.
  scannedNames_.Clear();
  std::vector<std::string_view>().swap(folderNames_);
  std::string().swap(nameBuffer_);
  std::vector<std::pair<std::size_t, std::size_t>>().swap(nameSpans_);
  std::string().swap(sortKeys_);
  std::vector<std::size_t>().swap(keyEnds_);
  std::vector<KeyedName>().swap(keyedNames_);

  std::string lines;
  lines.reserve(total);
  host::ExpectFill(lines.data(), lines.capacity());
  std::size_t start = 0;
  for (const ListedFolder& entry : listed) {
    const std::string prefix = WithSeparator(folders[entry.folder]);
    const std::string_view names =
        std::string_view(listedNames_).substr(start, entry.namesEnd - start);
    for (std::size_t from = 0; from < names.size();) {
      const std::size_t end = names.find('\0', from);
      lines += prefix;
      lines += names.substr(from, end - from);
      lines += kLineEnd;
      from = end + 1;
    }
    start = entry.namesEnd;
  }
  std::string().swap(listedNames_);
  if (!lines.empty()) view_.list.AppendListText(std::move(lines));
  // Counted only once the lines are in the list: a build that fails before
  // that leaves the count of the list as it is.
  fileCount_ = countBefore + listedFiles_;
  listedFiles_ = 0;
  report.foldersProcessed = processed;
}

bool ListEngine::GetFolderFiles(const std::string& original,
                                ScannedFiles& scanned,
                                const FilePattern& pattern) {
  const std::string folder = WithSeparator(original);

  struct Collector : host::EntryVisitor {
    ListEngine& engine;
    const FilePattern& pattern;
    const std::string& folder;
    Collector(ListEngine& e, const FilePattern& p, const std::string& f)
        : engine(e), pattern(p), folder(f) {}
    bool Visit(const host::FolderEntry& entry) override {
      if (entry.kind == host::EntryKind::File &&
          engine.Lists(pattern, entry.name)) {
        engine.nameSpans_.emplace_back(engine.nameBuffer_.size(),
                                       entry.name.size());
        engine.nameBuffer_ += entry.name;
      }
      // Stop ends the listing after this folder, not inside it.
      engine.MaybeYield();
      return true;
    }
    // Only a name the pattern takes could have been a file to list.
    bool VisitUnreadable(std::string_view name,
                         std::error_code error) override {
      if (pattern.Matches(name)) {
        engine.NoteUnreadable(folder + std::string(name), error);
      }
      return true;
    }
    bool Waiting() override {
      engine.YieldNow();
      return true;
    }
  } collector(*this, pattern, folder);

  folderNames_.clear();
  if (scanned.complete) {
    folderNames_.reserve(scanned.names.names);
    // The kept names stay where they are; the list sorts views of them.
    scannedNames_.ForEach(scanned.names, [&](std::string_view name) {
      if (Lists(pattern, name)) folderNames_.push_back(name);
      MaybeYield();
      return true;
    });
  } else {
    nameBuffer_.clear();
    nameSpans_.clear();
    const std::error_code error =
        files_.Enumerate(folder, host::EntryChoice::Files, collector);
    if (error) {
      // Files listed before the failure are dropped with the folder: half a
      // folder in the list would look complete.
      NoteUnreadable(folder, error);
      return false;
    }
    for (const auto& [offset, length] : nameSpans_) {
      folderNames_.emplace_back(nameBuffer_.data() + offset, length);
    }
  }
  listedFiles_ += static_cast<std::int64_t>(folderNames_.size());

  SortNames(folderNames_);
  for (std::string_view name : folderNames_) {
    listedNames_ += name;
    listedNames_.push_back('\0');
  }
  return true;
}

bool ListEngine::Lists(const FilePattern& pattern, std::string_view name) {
  if (!pattern.Matches(name)) return false;
  if (!CanBeListLine(name)) {
    ++namesLeftOut_;
    return false;
  }
  return true;
}

void ListEngine::SortNames(std::vector<std::string_view>& names) {
  if (!collator_.MakeSortKeys(names, sortKeys_, keyEnds_)) {
    QuickSort(std::span<std::string_view>(names), collator_);
    return;
  }
  keyedNames_.clear();
  keyedNames_.reserve(names.size());
  const std::string_view keys = sortKeys_;
  std::size_t start = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string_view key = keys.substr(start, keyEnds_[k] - start);
    // The key's first eight bytes as a number that orders as they do: most
    // pairs differ there, and numbers compare faster than bytes do.
    std::uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      head = (head << 8) |
             (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    }
    keyedNames_.push_back({head, start, key.size(), names[k]});
    start = keyEnds_[k];
  }
  std::sort(keyedNames_.begin(), keyedNames_.end(),
            [keys](const KeyedName& a, const KeyedName& b) {
              if (a.head != b.head) return a.head < b.head;
              const int order = keys.substr(a.keyOffset, a.keyLength)
                                    .compare(keys.substr(b.keyOffset, b.keyLength));
              return order != 0 ? order < 0 : a.name < b.name;
            });
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = keyedNames_[k].name;
}

void ListEngine::MaybeYield() {
  // Reading the clock for every entry of a million-file tree would cost more
  // than the yields themselves; every 16th entry is often enough.
  if (yieldInterval_.count() > 0) {
    if (yieldCountdown_ > 0) {
      --yieldCountdown_;
      return;
    }
    yieldCountdown_ = 15;
    if (std::chrono::steady_clock::now() - lastYield_ < yieldInterval_) return;
  }
  YieldNow();
}

void ListEngine::YieldNow() {
  view_.monitor.ShowProgress(progress_);
  view_.monitor.YieldToEvents();
  if (view_.monitor.StopRequested()) stopSeen_ = true;
  lastYield_ = std::chrono::steady_clock::now();
}

bool ListEngine::StopRequested() {
  if (!stopSeen_ && view_.monitor.StopRequested()) stopSeen_ = true;
  return stopSeen_;
}

void ListEngine::NoteUnreadable(const std::string& folder,
                                std::error_code error) {
  std::string key = folder;
  while (key.size() > 1 && key.back() == kPathSeparator) key.pop_back();
  unreadable_.emplace(std::move(key), error);
}

}  // namespace vorandelix::engine
