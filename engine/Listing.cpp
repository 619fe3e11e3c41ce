#include "Listing.h"

#include <algorithm>

#include "ListLine.h"
#include "host/Platform.h"

namespace vorandelix::engine {
namespace {

// How much of the list text a build hands over at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Collects the names of a folder's files that the filter admits, for a
// folder the scan did not keep.
class FileCollector final : public host::EntryVisitor {
 public:
  FileCollector(const std::string& folder, NameFilter& filter, std::string& buffer,
                std::vector<std::pair<std::size_t, std::size_t>>& spans, BuildClock& clock,
                BuildTally& tally)
      : folder_(folder), filter_(filter), buffer_(buffer), spans_(spans), clock_(clock),
        tally_(tally) {}

  bool Visit(const host::FolderEntry& entry) override {
    if (entry.kind == host::EntryKind::File && filter_.Admits(entry.name, folder_.size())) {
      spans_.emplace_back(buffer_.size(), entry.name.size());
      buffer_ += entry.name;
    }
    // Stop ends the listing after this folder, not inside it.
    clock_.MaybeYield();
    return true;
  }
  // Only a name the pattern takes could have been a file to list.
  bool VisitUnreadable(std::string_view name, std::error_code error) override {
    if (filter_.Pattern().Matches(name)) {
      tally_.NoteUnreadable(folder_ + std::string(name), error);
    }
    return true;
  }
  // A folder that has not answered has nothing in the list yet: Stop gives
  // it up at once, and the list still holds only whole folders.
  bool Waiting() override {
    clock_.YieldNow();
    if (!clock_.StopRequested()) return true;
    gaveUp_ = true;
    return false;
  }
  bool GaveUp() const { return gaveUp_; }

 private:
  const std::string& folder_;
  NameFilter& filter_;
  std::string& buffer_;
  std::vector<std::pair<std::size_t, std::size_t>>& spans_;
  BuildClock& clock_;
  BuildTally& tally_;
  bool gaveUp_ = false;
};

}  // namespace

bool NameFilter::Admits(std::string_view name, std::size_t folderBytes) {
  if (!pattern_.Matches(name)) return false;
  if (!CanBeListLine(name)) {
    ++leftOut_;
    return false;
  }
  if (folderBytes + name.size() > host::kMaxListedPath) {
    ++tooLong_;
    return false;
  }
  return true;
}

FolderListing::FolderListing(host::FileSystem& files, const host::TextCollator& collator,
                             BuildClock& clock, BuildTally& tally)
    : files_(files), collator_(collator), clock_(clock), tally_(tally) {}

FolderListing::Outcome FolderListing::AddFilesFromFolders(
    const std::vector<std::string>& folders, KeptNames& kept, const FilePattern& pattern,
    ListDocument& list) {
  Outcome outcome;
  const auto n = static_cast<std::int64_t>(folders.size());
  clock_.Progress() = {BuildPhase::Listing, {}, 0, n};
  NameFilter filter(pattern, tally_.namesLeftOut, tally_.pathsTooLong);

  // The matching names of each folder, sorted, and the size of the lines
  // they make.
  struct ListedFolder {
    std::size_t folder;
    std::size_t namesEnd;  // in matched_
  };
  std::vector<ListedFolder> listed;
  std::size_t keptSize = 0;
  for (const ScannedFiles& files : kept.byFolder) {
    if (files.complete) keptSize += kept.store.Size(files.names);
  }
  matched_.clear();
  matched_.reserve(keptSize);
  std::size_t total = 0;

  // The folders the scan did not keep are read here, in this order.
  const EndOfWalk endOfWalk(files_);
  {
    std::vector<std::string> unread;
    for (std::size_t k = 0; k < folders.size(); ++k) {
      if (!kept.byFolder[k].complete) unread.push_back(WithSeparator(folders[k]));
    }
    if (!unread.empty()) files_.ExpectFolders(std::move(unread), host::EntryChoice::Files);
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // A Stop seen while a folder was listed ends the listing after that
    // folder, so that no folder is in the list in part.
    if (clock_.StopRequested()) {
      outcome.stopped = true;
      break;
    }
    const auto k = static_cast<std::size_t>(i);
    clock_.Progress().folder = folders[k];
    clock_.Progress().folderNumber = i + 1;
    const std::size_t namesBefore = matched_.size();
    std::size_t files = 0;
    if (GetFolderFiles(folders[k], kept, kept.byFolder[k], filter, files)) {
      ++outcome.foldersProcessed;
      outcome.files += static_cast<std::int64_t>(files);
      if (files > 0) {
        listed.push_back({k, matched_.size()});
        // Each name's NUL makes room for the separator the folder may lack.
        total += files * (folders[k].size() + host::kLineEnd.size()) +
                 (matched_.size() - namesBefore);
      }
    }
    clock_.MaybeYield();
  }
  // What the sorting needed goes before the list text is made.
  kept.store.Clear();
  scratch_ = Scratch{};

  // A list whose last line end the user deleted gets it back first: the
  // first path added would otherwise continue the last line, and that line
  // would name no file.
  const std::string_view before = list.ListText();
  const bool endLastLine = total > 0 && !before.empty() && before.back() != '\n';
  if (total == 0) {
    std::string().swap(matched_);
    return outcome;
  }
  // The lines go to the list in pieces, so that they are never in memory
  // twice, here and in the list: a piece never grows past its room, as no
  // line is longer than the longest path listed and its line end.
  list.ExpectAppend(total + (endLastLine ? host::kLineEnd.size() : 0));
  const std::size_t room = std::min(total, kPieceBytes) + host::kMaxListedPath +
                           2 * host::kLineEnd.size();
  std::string lines;
  lines.reserve(room);
  if (endLastLine) lines += host::kLineEnd;
  std::size_t start = 0;
  for (const ListedFolder& entry : listed) {
    const std::string prefix = WithSeparator(folders[entry.folder]);
    const std::string_view names =
        std::string_view(matched_).substr(start, entry.namesEnd - start);
    for (std::size_t from = 0; from < names.size();) {
      const std::size_t end = names.find('\0', from);
      lines += prefix;
      lines += names.substr(from, end - from);
      lines += host::kLineEnd;
      from = end + 1;
      if (lines.size() >= kPieceBytes) {
        list.AppendListText(lines);
        lines.clear();
      }
    }
    start = entry.namesEnd;
  }
  std::string().swap(matched_);
  if (!lines.empty()) list.AppendListText(lines);
  return outcome;
}

bool FolderListing::GetFolderFiles(const std::string& original, const KeptNames& kept,
                                   const ScannedFiles& scanned, NameFilter& filter,
                                   std::size_t& count) {
  const std::string folder = WithSeparator(original);
  std::vector<std::string_view>& names = scratch_.names;
  names.clear();
  if (scanned.complete) {
    // The kept names stay where they are; the list sorts views of them.
    // Kept by the pattern, they are all listed, and the scan counted those
    // it left out.
    const bool keptByPattern = kept.pattern.has_value();
    names.reserve(scanned.names.names);
    kept.store.ForEach(scanned.names, [&](std::string_view name) {
      if (keptByPattern || filter.Admits(name, folder.size())) names.push_back(name);
      clock_.MaybeYield();
      return true;
    });
    if (keptByPattern) {
      tally_.namesLeftOut += scanned.leftOut;
      tally_.pathsTooLong += scanned.tooLong;
    }
  } else {
    scratch_.buffer.clear();
    scratch_.spans.clear();
    FileCollector collector(folder, filter, scratch_.buffer, scratch_.spans, clock_, tally_);
    if (const std::error_code error =
            files_.Enumerate(folder, host::EntryChoice::Files, collector)) {
      // Files listed before the failure are dropped with the folder: half a
      // folder in the list would look complete.
      tally_.NoteUnreadable(folder, error);
      return false;
    }
    if (collector.GaveUp()) return false;
    for (const auto& [offset, length] : scratch_.spans) {
      names.emplace_back(scratch_.buffer.data() + offset, length);
    }
  }
  count = names.size();

  scratch_.sort.ForEachInOrder(names, collator_, [this](std::string_view name) {
    matched_ += name;
    matched_.push_back('\0');
  });
  return true;
}

}  // namespace vorandelix::engine
