#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "BuildClock.h"
#include "BuildTally.h"
#include "EngineView.h"
#include "FilePattern.h"
#include "NameStore.h"
#include "host/FileSystem.h"
#include "host/TextCollator.h"

namespace vorandelix::engine {

// The first phase of a build: walks the tree below the start folder and
// adds to the folder list the folders at the levels the boxes choose,
// keeping the names of their files for the listing. A folder reached under
// several paths (links, bind mounts) is listed once, under a path without
// links wherever it has one. The level boxes are read anew at every folder.
class FolderScan {
 public:
  // A folder's place in the folder list, when it is in it.
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

  FolderScan(host::FileSystem& files, const host::TextCollator& collator,
             BuildSettings& settings, BuildClock& clock, BuildTally& tally,
             std::int64_t baseLevel, std::vector<std::string>& folderList,
             KeptNames& kept, const FilePattern* leaveOut = nullptr,
             const FilePattern* keepOnly = nullptr);

  // Scans from `start` (its attributes as examined), adding the start
  // folder's own files to the kept names when `listed` (it is then first in
  // the folder list). Returns why the start folder itself could not be
  // read; any other folder that cannot be is noted and skipped.
  std::error_code ScanTree(const std::string& start,
                           const host::Attributes& attributes, bool listed);

  // A sub-folder met by the scan.
  struct SubFolder {
    std::string path;  // the folder's path, a separator, the name
    host::FolderId id;
    bool throughLink = false;
    bool mountRoot = false;
    // The path passes through a link: the folder and those below it may
    // have paths of their own in the tree.
    bool viaLink = false;
    // Whether the folder is taken depends on what was reached before under
    // other paths: it is reached through a link or is a mount.
    bool checked = false;
  };

 private:
  // Scans `folder` and, as the boxes say, the folders below it; the code of
  // why `folder` itself could not be read.
  std::error_code ScanFolder(const std::string& folder, std::size_t listIndex,
                             bool viaLink);
  // Adds and enters sub-folders of one level as the level boxes say.
  void TakeSubFolders(std::vector<SubFolder> subs);
  std::error_code GetSubFolders(const std::string& folder, std::size_t listIndex,
                                bool viaLink, std::vector<SubFolder>& subs);

  // Whether a level's box is ticked, and how deep the scan goes.
  bool LevelChosen(std::int64_t level);
  std::int64_t DeepestLevel();
  bool EntersFully(std::int64_t level, std::int64_t limit);

  host::FileSystem& files_;
  const host::TextCollator& collator_;
  BuildSettings& settings_;
  BuildClock& clock_;
  BuildTally& tally_;
  const std::int64_t baseLevel_;
  std::vector<std::string>& folderList_;
  KeptNames& kept_;
  // Folders by name that are neither listed nor entered; none when null.
  const FilePattern* const leaveOut_;
  // The names of files kept are those this pattern takes; all when null.
  const FilePattern* const keepOnly_;

  // What the scan has done with each folder it reached, under any path.
  struct Reach {
    bool listed = false;
    // Entered with every level below it, down to the deepest, ticked: all
    // the folders under it that could be listed have been.
    bool enteredFully = false;
    std::uint8_t enteredAt = 0;  // bit n: entered at level n (4: deeper)
  };
  std::unordered_map<host::FolderId, Reach, host::FolderIdHash> reached_;
  // Mounts, taken once the tree has been walked without them, and then
  // folders reached through links, once the rest has been walked.
  std::deque<SubFolder> mountedFolders_;
  std::deque<SubFolder> linkedFolders_;
  // Whether folders of the kernel's views of the running system (/proc,
  // /sys) are listed: only when the start folder is in one.
  bool systemViewsListed_ = false;
};

}  // namespace vorandelix::engine
