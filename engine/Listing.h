#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BuildClock.h"
#include "BuildTally.h"
#include "EngineView.h"
#include "FilePattern.h"
#include "NameStore.h"
#include "basSortSearch.h"
#include "host/FileSystem.h"
#include "host/TextCollator.h"

namespace vorandelix::engine {

// Whether a file of this name goes into the list: it matches the pattern
// and can be a list line. The matching names that cannot be are counted in
// `leftOut`.
class NameFilter {
 public:
  NameFilter(const FilePattern& pattern, std::int64_t& leftOut, std::int64_t& tooLong)
      : pattern_(pattern), leftOut_(leftOut), tooLong_(tooLong) {}
  // Whether the file `name` in a folder whose path (with its separator)
  // takes `folderBytes` is listed.
  bool Admits(std::string_view name, std::size_t folderBytes);
  const FilePattern& Pattern() const { return pattern_; }

 private:
  const FilePattern& pattern_;
  std::int64_t& leftOut_;
  std::int64_t& tooLong_;
};

// The second phase of a build: lists the files of each folder of the
// folder list that the pattern takes, each folder's names sorted, and adds
// the lines to the list in one piece. A Stop ends it after the folder being
// listed, so no folder is in the list in part.
class FolderListing {
 public:
  FolderListing(host::FileSystem& files, const host::TextCollator& collator,
                BuildClock& clock, BuildTally& tally);

  struct Outcome {
    std::int64_t files = 0;             // lines added to the list
    std::int64_t foldersProcessed = 0;  // folders listed
    bool stopped = false;               // Stop ended it before the last folder
  };

  // Lists `folders` (in list order; `kept` holds the names the scan kept for
  // them, one entry for each folder, in the same order) and appends the lines to `list`. A list whose
  // last line has no line end gets one first.
  Outcome AddFilesFromFolders(const std::vector<std::string>& folders, KeptNames& kept,
                              const FilePattern& pattern, ListDocument& list);

 private:
  // Appends the names of `folder`'s files that the filter admits, sorted,
  // each ended by a NUL, to matched_, from what the scan kept of it
  // (`scanned`, one of `kept`'s folders) when it kept the whole folder;
  // false when the folder could not be read. Returns the number of names.
  bool GetFolderFiles(const std::string& folder, const KeptNames& kept,
                      const ScannedFiles& scanned, NameFilter& filter, std::size_t& count);

  host::FileSystem& files_;
  const host::TextCollator& collator_;
  BuildClock& clock_;
  BuildTally& tally_;

  // The matching names, folder after folder, each sorted and each name
  // ended by a NUL. The list text is made from them in one piece once its
  // size is known: growing it as it goes would copy it over and over, and
  // touch several times its size in fresh memory.
  std::string matched_;

  // Memory reused from folder to folder while names are sorted, given back
  // in one piece before the list text is made: for a folder of a few hundred
  // thousand files it is as big as the text.
  struct Scratch {
    // One folder's names: views of the kept names, or of `buffer` for a
    // folder the scan did not keep.
    std::vector<std::string_view> names;
    std::string buffer;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // in `buffer`
    KeySort sort;
  };
  Scratch scratch_;
};

}  // namespace vorandelix::engine
