#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildClock.h"
#include "EngineView.h"
#include "FilePattern.h"
#include "ListFile.h"
#include "NameStore.h"
#include "host/FileSystem.h"
#include "host/PictureDates.h"
#include "host/TextCollator.h"

namespace vorandelix::engine {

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
  // Open List: reads the list file `file` (on one of the file system's
  // readers, the windows alive meanwhile) and puts its list in place of the
  // list text; the file then holds the list, in its format (ListFromFileText).
  // A file that cannot be read, or is not text, is handed to the view as a
  // failure, and nothing changes. Refused during a build or a save. True
  // when the list was opened.
  bool OpenList(const std::string& file);

  // Where builds ordered by date taken read the dates; without one every
  // file counts as having none, and the lines stay in name order.
  void SetPictureDates(std::shared_ptr<host::PictureDates> dates) { dates_ = std::move(dates); }

  bool Building() const { return building_; }
  // A save is waiting for the list to be written.
  bool Saving() const { return saving_; }
  // Open List is waiting for the list file to be read.
  bool Opening() const { return opening_; }
  const std::vector<std::string>& FolderList() const { return folderList_; }
  std::int64_t FileCount() const { return fileCount_; }
  std::int64_t BaseLevel() const { return baseLevel_; }
  // The list file's name: set when the user chooses one to save to, and
  // forgotten by Save List As and by a new list, which no file holds yet.
  const std::string& ListFileName() const { return listFile_.name; }
  // The same, with the format the list is written in there.
  const ListFile& CurrentListFile() const { return listFile_; }
  // Undo and Redo of a build bring back a list with the file it had.
  void RestoreListFileName(std::string name) { listFile_ = ListFileNamed(std::move(name)); }
  void RestoreListFile(ListFile file) { listFile_ = std::move(file); }

  // Window events are handled at most this often during a build. Tests set
  // zero to yield at every point where the engine may yield.
  void SetYieldInterval(std::chrono::milliseconds interval) {
    yieldInterval_ = interval;
  }

 private:
  // What can be known wrong before the scan: refused before the list is
  // touched.
  // How many of the start folder's own files match `pattern`; -1 when that
  // could not be found out.
  std::int64_t CountOwnMatches(const std::string& startFolder, const FilePattern& pattern,
                               BuildClock& clock);
  // Refuses a build that cannot start; returns the folders to leave out
  // (nothing when the list of them is empty).
  std::optional<FilePattern> CheckBeforeBuild(const std::string& startFolder,
                                              BuildReport& report);
  // Puts the folder list, and the names kept for its folders, in list order.
  void SortFolderList(KeptNames& kept);

  host::FileSystem& files_;
  const host::TextCollator& collator_;
  const EngineView view_;
  std::shared_ptr<host::PictureDates> dates_;

  // Engine state, for the run of the program.
  std::vector<std::string> folderList_;
  std::int64_t baseLevel_ = 0;
  std::int64_t fileCount_ = 0;
  ListFile listFile_;

  // Writes the list text to the list file on one of the file system's
  // readers, waiting with the windows alive.
  SaveFailure WriteList();
  // Reads the list file for OpenList, the same way; false with `failure`
  // saying why when the list stays as it was.
  bool ReadList(const std::string& file, OpenFailure& failure);

  bool building_ = false;
  bool saving_ = false;
  bool opening_ = false;
  std::chrono::milliseconds yieldInterval_{30};
};

}  // namespace vorandelix::engine
