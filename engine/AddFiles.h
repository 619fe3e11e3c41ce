#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "EngineView.h"
#include "FilePattern.h"
#include "NameStore.h"
#include "host/FileSystem.h"
#include "host/TextCollator.h"

namespace vorandelix::engine {

// Number of path separators in `text` (the backslash on Windows, '/'
// elsewhere). A folder's level is measured with it.
std::int64_t CountBackslashes(std::string_view text);

// The list engine: builds the list of files from the settings in the windows
// and saves it. One object lives for the whole run of the program.
class ListEngine {
 public:
  ListEngine(host::FileSystem& files, const host::TextCollator& collator,
             EngineView view);

  // Builds a list from `startFolder` (the folder open in the folder list
  // when empty): a new list, or one appended to the list text when
  // `listMode` is "append". Ends by handing the view a report of the build.
  // A call made while a build runs (from inside one of its event yields)
  // does nothing.
  void BuildList(std::string startFolder, std::string_view listMode);

  // Writes the list text to the list file, asking for its name the first
  // time. A failure is handed to the view; the list text stays as it is.
  // True when the list was written.
  bool SaveList();
  // Save List As: forgets the list file's name, so that SaveList asks for
  // one again. Refused during a build like SaveList, keeping the name.
  bool SaveListAs();

  bool Building() const { return building_; }
  const std::vector<std::string>& FolderList() const { return folderList_; }
  std::int64_t FileCount() const { return fileCount_; }
  std::int64_t BaseLevel() const { return baseLevel_; }
  const std::string& ListFileName() const { return listFileName_; }

  // Window events are handled at most this often during a build. Tests set
  // zero to yield at every point where the engine may yield.
  void SetYieldInterval(std::chrono::milliseconds interval) {
    yieldInterval_ = interval;
  }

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
  // The phases of a build.
  // A folder's place in the folder list, when it is in it: the names of its
  // files are then kept for the listing.
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

  // The names of one listed folder's files, as the scan read them.
  struct ScannedFiles {
    bool complete = false;  // the scan read the whole folder
    NameStore::Span names;
  };

  void ScanTree(const std::string& start, const host::Attributes& attributes,
                bool listed);
  void ScanFolder(const std::string& folder, std::size_t listIndex,
                  bool viaLink);
  // Adds and enters sub-folders of one level as the level boxes say.
  void TakeSubFolders(std::vector<SubFolder> subs);
  std::vector<SubFolder> GetSubFolders(const std::string& folder,
                                       std::size_t listIndex, bool viaLink);
  void AddFilesFromFolders(std::vector<std::string> folders,
                           std::vector<ScannedFiles> scanned,
                           const FilePattern& pattern, BuildReport& report);
  // Appends the names of `folder`'s files that match `pattern`, sorted, to
  // listedNames_; false when the folder could not be read.
  bool GetFolderFiles(const std::string& folder, ScannedFiles& scanned,
                      const FilePattern& pattern);

  // Whether a file of this name goes into the list: it matches `pattern`
  // and can be a list line. A matching name that cannot is counted.
  bool Lists(const FilePattern& pattern, std::string_view name);
  void SortNames(std::vector<std::string_view>& names);
  // Whether a level's box is ticked, and how deep the scan goes.
  bool LevelChosen(std::int64_t level);
  std::int64_t DeepestLevel();
  bool EntersFully(std::int64_t level, std::int64_t limit);
  void MaybeYield();
  void YieldNow();
  bool StopRequested();
  void NoteUnreadable(const std::string& folder, std::error_code error);

  host::FileSystem& files_;
  const host::TextCollator& collator_;
  EngineView view_;

  // Engine state.
  std::vector<std::string> folderList_;
  std::int64_t baseLevel_ = 0;
  std::int64_t fileCount_ = 0;
  std::string listFileName_;

  // Per build.
  bool building_ = false;
  bool stopSeen_ = false;
  const std::string* startFolder_ = nullptr;
  // What the build has done with each folder it reached, under any path.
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
  // Folders left out because they are listed under another path.
  std::vector<std::string> alreadyListed_;
  // Whether folders of the kernel's views of the running system (/proc,
  // /sys) are listed: only when the start folder is in one.
  bool systemViewsListed_ = false;
  std::map<std::string, std::error_code> unreadable_;  // folder -> why
  std::int64_t namesLeftOut_ = 0;
  std::int64_t listedFiles_ = 0;  // files put into lines by this listing

  // What the progress window says when the engine next yields.
  BuildProgress progress_;

  // The scan reads every entry of the folders it enters. For those that are
  // also listed it keeps the file names, by place in the folder list, so the
  // listing need not read the folder a second time: on a large tree that
  // second pass would cost as much as the whole scan.
  std::vector<ScannedFiles> scanned_;
  NameStore scannedNames_;

  // The listing's matching names, folder after folder, each sorted and each
  // name ended by a NUL. The list text is made from them in one piece once
  // its size is known: growing it as it goes would copy it over and over,
  // and touch several times its size in fresh memory.
  std::string listedNames_;

  // Names of one folder's matching files, reused from folder to folder:
  // views of scannedNames_, or of nameBuffer_ for a folder the scan did not
  // keep.
  std::vector<std::string_view> folderNames_;
  std::string nameBuffer_;
  std::vector<std::pair<std::size_t, std::size_t>> nameSpans_;
  std::string sortKeys_;
  std::vector<std::size_t> keyEnds_;
  struct KeyedName {
    std::uint64_t head;  // the first bytes of the key, as a number
    std::size_t keyOffset, keyLength;
    std::string_view name;
  };
  std::vector<KeyedName> keyedNames_;

  std::chrono::milliseconds yieldInterval_{30};
  std::chrono::steady_clock::time_point lastYield_{};
  unsigned yieldCountdown_ = 0;
};

}  // namespace vorandelix::engine
