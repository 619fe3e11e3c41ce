#include "AddFiles.h"

#include <exception>
#include <new>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "BuildClock.h"
#include "BuildTally.h"
#include "FilePattern.h"
#include "FolderScan.h"
#include "ListLine.h"
#include "ListOrder.h"
#include "Listing.h"
#include "basSortSearch.h"
#include "host/Platform.h"
#include "host/Problem.h"

namespace vorandelix::engine {
namespace {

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

// Waits for the start folder's examination, keeping the windows alive; a
// Stop ends the wait.
class StartWaiting final : public host::EntryVisitor {
 public:
  explicit StartWaiting(BuildClock& clock) : clock_(clock) {}
  bool Visit(const host::FolderEntry&) override { return false; }
  bool Waiting() override {
    clock_.YieldNow();
    return !clock_.StopSeen();
  }

 private:
  BuildClock& clock_;
};

// A seed for a shuffle the user gave none for: short enough to be read off
// the window and typed again.
std::uint64_t NewShuffleSeed() {
  std::random_device device;
  return device();
}

}  // namespace

ListEngine::ListEngine(host::FileSystem& files, const host::TextCollator& collator,
                       EngineView view)
    : files_(files), collator_(collator), view_(view) {}

void ListEngine::BuildList(std::string startFolder, std::string_view listMode) {
  // The commands stay enabled during a build, so New List can arrive from
  // inside one of its own event yields. A build inside a build would empty
  // the list and the folder list under the running one.
  if (building_ || saving_ || opening_) return;
  building_ = true;
  struct EndOfBuild {
    bool& building;
    ~EndOfBuild() { building = false; }
  } endOfBuild{building_};

  BuildClock clock(view_.monitor, yieldInterval_);
  BuildTally tally;
  BuildReport report;
  try {
    folderList_.clear();
    view_.monitor.ClearStopRequest();
    if (startFolder.empty()) startFolder = view_.settings.StartFolder();
    const std::optional<FilePattern> leaveOut = CheckBeforeBuild(startFolder, report);

    // The folder is examined off this thread: on a hung network share the
    // answer may never come, and the windows must go on meanwhile.
    StartWaiting waiting(clock);
    clock.Progress().folder = startFolder;
    const host::Attributes start = files_.ExamineFolder(startFolder, waiting);
    if (start.waitEnded || clock.StopRequested()) throw Stopped{};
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
      // A new list: no file holds it until it is saved, and Save List asks
      // for a name rather than writing over the old list's file.
      fileCount_ = 0;
      listFile_ = {};
      view_.list.SetListText(std::string());
    }
    baseLevel_ = CountSeparators(startFolder);
    if (startFolder.back() == host::kPathSeparator) --baseLevel_;
    const bool includeParent = view_.settings.IncludeParent();
    if (includeParent) folderList_.push_back(startFolder);

    // The scan keeps the names the pattern takes as it reads the folders.
    KeptNames kept;
    const std::optional<FilePattern> keepOnly =
        FilePattern::Parse(view_.settings.FilePattern(), nullptr, &collator_);
    if (keepOnly) kept.pattern = keepOnly->Text();
    FolderScan scan(files_, collator_, view_.settings, clock, tally, baseLevel_, folderList_,
                    kept, leaveOut ? &*leaveOut : nullptr, keepOnly ? &*keepOnly : nullptr);
    if (const std::error_code error = scan.ScanTree(startFolder, start, includeParent)) {
      throw Failure{BuildFailure::FolderUnreadable, error};
    }
    if (clock.StopRequested()) {
      report.end = BuildEnd::StoppedInScan;
    } else {
      clock.Progress() = {BuildPhase::Sorting, {}, 0, 0};
      clock.YieldNow();
      SortFolderList(kept);

      // The pattern is read again: one chosen during the scan applies.
      PatternProblem refused = PatternProblem::None;
      const std::string patternText = view_.settings.FilePattern();
      const std::optional<FilePattern> pattern =
          FilePattern::Parse(patternText, &refused, &collator_);
      if (!pattern) {
        report.pattern = patternText;
        report.patternProblem = refused;
        throw Failure{BuildFailure::PatternRefused, {}};
      }
      if (kept.pattern && *kept.pattern != pattern->Text()) {
        // Another pattern than the scan kept names by: the folders are
        // read again.
        kept.store.Clear();
        for (ScannedFiles& files : kept.byFolder) files = {};
        kept.pattern.reset();
      }
      report.foldersToList = static_cast<std::int64_t>(folderList_.size());
      // The order, like the pattern, is the one chosen when the listing
      // starts.
      report.order = view_.settings.Order();
      if (report.order == ListOrder::Shuffle) {
        const std::optional<std::uint64_t> typed = view_.settings.ShuffleSeed();
        report.seed = typed ? *typed : NewShuffleSeed();
      }
      OrderedRun ordered(view_.list, files_, dates_, clock, report.order, report.seed, report);
      FolderListing listing(files_, collator_, clock, tally);
      const FolderListing::Outcome listed =
          listing.AddFilesFromFolders(folderList_, kept, *pattern, ordered);
      ordered.Finish();
      if (ordered.Stopped()) {
        // The lines were not added: a list in part by date would look
        // ordered and be wrong.
        report.end = BuildEnd::StoppedInDates;
      } else {
        // Counted only once the lines are in the list: a build that fails
        // before that leaves the count of the list as it is.
        fileCount_ += listed.files;
        report.foldersProcessed = listed.foldersProcessed;
        if (listed.stopped) report.end = BuildEnd::StoppedInListing;
      }
      if (!listed.stopped && !ordered.Stopped() && listed.files == 0 && !includeParent) {
        report.startFolderMatches = CountOwnMatches(startFolder, *pattern, clock);
      }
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
  report.fileCount = fileCount_;
  tally.MoveInto(report);
  view_.monitor.BuildEnded(report);
}

std::optional<FilePattern> ListEngine::CheckBeforeBuild(const std::string& startFolder,
                                                        BuildReport& report) {
  // A mistyped pattern must neither cost a walk of the whole tree nor empty
  // the list the user has.
  if (startFolder.empty()) throw Refusal{BuildFailure::NoFolder};
  report.folder = startFolder;
  if (!CanBeListLine(startFolder)) throw Refusal{BuildFailure::FolderNameNotText};
  // The listing reads the pattern again when it starts, so a pattern chosen
  // during the scan still applies.
  const std::string pattern = view_.settings.FilePattern();
  if (!FilePattern::Parse(pattern, &report.patternProblem, &collator_)) {
    report.pattern = pattern;
    throw Refusal{BuildFailure::PatternRefused};
  }
  // The folders to leave out: nothing when none are named.
  const std::string leaveOut = view_.settings.LeaveOutFolders();
  PatternProblem problem = PatternProblem::None;
  std::optional<FilePattern> folders = FilePattern::Parse(leaveOut, &problem, &collator_);
  if (!folders && problem != PatternProblem::Empty) {
    report.pattern = leaveOut;
    report.patternProblem = problem;
    throw Refusal{BuildFailure::LeaveOutRefused};
  }
  return folders;
}

std::int64_t ListEngine::CountOwnMatches(const std::string& startFolder,
                                        const FilePattern& pattern, BuildClock& clock) {
  // Read once more, only for a list that came out empty: the folder's own
  // files that match are the likeliest reason.
  class Counter final : public host::EntryVisitor {
   public:
    Counter(const FilePattern& pattern, BuildClock& clock) : pattern_(pattern), clock_(clock) {}
    bool Visit(const host::FolderEntry& entry) override {
      if (entry.kind == host::EntryKind::File && pattern_.Matches(entry.name)) ++matches;
      return true;
    }
    bool Waiting() override {
      clock_.YieldNow();
      return !clock_.StopRequested();
    }
    std::int64_t matches = 0;

   private:
    const FilePattern& pattern_;
    BuildClock& clock_;
  } counter(pattern, clock);
  if (files_.Enumerate(WithSeparator(startFolder), host::EntryChoice::Files, counter) ||
      clock.StopRequested()) {
    return -1;
  }
  return counter.matches;
}

void ListEngine::SortFolderList(KeptNames& kept) {
  const std::vector<std::size_t> order = FolderPathOrder(folderList_, collator_);
  std::vector<std::string> sorted;
  sorted.reserve(order.size());
  std::vector<ScannedFiles> keptInOrder(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sorted.push_back(std::move(folderList_[order[k]]));
    if (order[k] < kept.byFolder.size()) keptInOrder[k] = kept.byFolder[order[k]];
  }
  folderList_ = std::move(sorted);
  kept.byFolder = std::move(keptInOrder);
}

}  // namespace vorandelix::engine
