#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ListFile.h"

namespace vorandelix::engine {

// The level check boxes of the main window.
enum class LevelBox { OneLevel, TwoLevels, ThreeLevels, AllSubFolders };

// Why a file pattern was refused.
enum class PatternProblem {
  None,
  Empty,         // nothing but spaces and semicolons
  HasSeparator,  // it names a path, not files in a folder
};

// The order of the lines a build adds to the list.
enum class ListOrder {
  Name,         // folder by folder, by name within each folder
  Taken,        // by the date each picture was taken, across folders
  FolderTaken,  // folder by folder, by date taken within each folder
  Shuffle,      // shuffled, the same way for the same seed and lines
};

// What a build is doing, handed to the progress window at every yield.
enum class BuildPhase { Scanning, Sorting, Listing, ReadingDates };
struct BuildProgress {
  BuildPhase phase = BuildPhase::Scanning;
  std::string folder;           // the folder scanned or listed; empty while sorting
  std::int64_t folderNumber = 0;  // while listing: folder i (from 1) ...; while
                                  // reading dates: files read ...
  std::int64_t folderCount = 0;   // ... of n
};

// How a build ended.
enum class BuildEnd {
  Finished,
  StoppedInScan,     // nothing was added to the list
  StoppedInListing,  // the folders up to the one being listed were added
  StoppedInDates,    // stopped while the dates taken were read: nothing was added
  Refused,           // it never started: the list and the counts are as they were
  Failed,            // it ended part-way: nothing of this build was added
};

// Why a build was refused or failed.
enum class BuildFailure {
  None,
  NoFolder,           // no folder is open
  FolderNameNotText,  // the folder's name cannot be part of a list line
  FolderUnreadable,   // `folder` could not be read: `error`
  NotAFolder,         // `folder` is a file
  PatternRefused,     // `pattern` is no pattern: `patternProblem`
  LeaveOutRefused,    // `pattern`, the folders to leave out, is no pattern: `patternProblem`
  OutOfMemory,
  Other,              // `error` says what
};

struct UnreadableFolder {
  std::string folder;
  std::error_code error;  // the system's code for why
  friend bool operator==(const UnreadableFolder&, const UnreadableFolder&) = default;
};

// Everything the windows need to say about a build once it has ended.
struct BuildReport {
  BuildEnd end = BuildEnd::Finished;
  BuildFailure failure = BuildFailure::None;
  std::string folder;     // the folder a failure is about
  std::error_code error;  // the system's code for it
  std::string pattern;    // a refused pattern
  PatternProblem patternProblem = PatternProblem::None;

  // Files listed since the last new list, and folders this build listed.
  std::int64_t fileCount = 0;
  std::int64_t foldersProcessed = 0;
  // Folders the listing had to do; with StoppedInListing, the last folder
  // listed (listed whole) is `stoppedAt`.
  std::int64_t foldersToList = 0;
  std::string stoppedAt;

  // Folders skipped because they could not be read, by path.
  std::vector<UnreadableFolder> unreadable;
  // Folders reached again under another path (through a link, or a mount of
  // a folder already reached) and left out: they are listed once, under the
  // path they were first listed under. In the order they were reached.
  std::vector<std::string> alreadyListed;
  // Files and folders left out because their names cannot be one list line
  // (a line break in them, or bytes that are not UTF-8).
  std::int64_t namesLeftOut = 0;
  // Files left out because their full paths are longer than the system can
  // open (host::kMaxListedPath): no player could open them.
  std::int64_t pathsTooLong = 0;
  // Folders left out because their names match the folders to leave out
  // (BuildSettings::LeaveOutFolders): neither listed nor entered.
  std::int64_t foldersLeftOut = 0;
  // A build that listed nothing with Parent Folder unticked: how many of
  // the start folder's own files the pattern matches (-1: not counted), so
  // that an empty list can say why it is empty.
  std::int64_t startFolderMatches = -1;

  // The order the lines of this build were put in, and for Shuffle the
  // seed it used (the one typed, or one drawn for this build).
  ListOrder order = ListOrder::Name;
  std::uint64_t seed = 0;
  // By date taken: the files placed by their modification time, having no
  // date of their own, and those with neither (placed last, by name).
  std::int64_t placedByModified = 0;
  std::int64_t withoutDate = 0;
};

// Why the list could not be saved.
struct SaveFailure {
  bool stillBuilding = false;  // refused: a build is running
  std::string file;            // the list file
  std::error_code error;       // the system's code for why
  // The user stopped waiting for a file system that did not answer: the
  // list is not known to be written, and may still be once it answers.
  bool gaveUp = false;
  // A file written in place may be damaged by a write that failed part-way
  // when its old contents could not be put back: then they are kept in a
  // copy, by this path. Empty otherwise.
  std::string keptCopy{};
};

// Why a list file could not be opened (Open List). The list stays as it was.
struct OpenFailure {
  std::string file;       // the list file
  std::error_code error;  // the system's code for why it could not be read
  bool notText = false;   // it was read, and is not text (not UTF-8, or NUL bytes)
  // The user stopped waiting for a file system that did not answer.
  bool gaveUp = false;
  bool busy = false;  // refused: a build or a save is under way
};

// What the list engine reads from and writes to the windows, in four roles.
// The main window and the progress window supply them; tests and the
// benchmark supply their own, built on the no-op roles below. The engine
// reaches the windows through nothing else, and hands them values: the
// windows put them into words.
//
// Texts are UTF-8; list lines end with the platform's line end
// (host::kLineEnd).

// The settings of a build, as the main window shows them.
// The folders left out unless the user says otherwise: what network
// storage and other systems keep beside a user's pictures (thumbnails,
// recycle bins, snapshots), which are not hidden on Linux.
inline constexpr std::string_view kDefaultLeaveOut =
    "@eaDir;#recycle;#snapshot;$RECYCLE.BIN;System Volume Information";

class BuildSettings {
 public:
  virtual ~BuildSettings() = default;
  // The folder open in the folder list.
  virtual std::string StartFolder() = 0;
  // "Parent Folder": list the start folder's own files.
  virtual bool IncludeParent() = 0;
  // Read anew at every folder the scan visits, so a box ticked during a
  // scan applies from the next folder on.
  virtual bool LevelChecked(LevelBox box) = 0;
  // The selected file pattern, such as "*.jpg" or "*.jpg;*.png".
  virtual std::string FilePattern() = 0;
  // Names of folders that are neither listed nor entered, at any level, in
  // the file pattern's syntax; empty leaves nothing out. The start folder
  // itself is listed whatever its name.
  virtual std::string LeaveOutFolders() { return std::string(kDefaultLeaveOut); }
  // The order of the lines a build adds; read when the listing starts.
  virtual ListOrder Order() { return ListOrder::Name; }
  // The seed of a shuffle, when the user gave one; without one each build
  // draws a new one (and reports it).
  virtual std::optional<std::uint64_t> ShuffleSeed() { return std::nullopt; }
};

// The list text the user sees and edits.
class ListDocument {
 public:
  virtual ~ListDocument() = default;
  // The list text as it is now; valid until the list changes or events are
  // handled.
  virtual std::string_view ListText() = 0;
  virtual void SetListText(std::string text) = 0;
  // Same result as SetListText(ListText() + text). A build hands its lines
  // over in pieces, one call after another with nothing between them; they
  // make one edit of the list.
  virtual void AppendListText(std::string_view text) = 0;
  // The calls to AppendListText that follow add about `bytes` in all: the
  // list may make room for them at once.
  virtual void ExpectAppend(std::size_t bytes) { (void)bytes; }
};

// Whoever watches a build: the progress window, its Stop button and the
// window system's events.
class BuildMonitor {
 public:
  virtual ~BuildMonitor() = default;
  // What the build is doing. The window decides whether and when to show
  // it; it stays up until the build has ended.
  virtual void ShowProgress(const BuildProgress& progress) = 0;
  // The stop request, set by the Stop button.
  virtual bool StopRequested() = 0;
  virtual void ClearStopRequest() = 0;
  // Handles the window events that are waiting (clicks, key presses,
  // repaints) and returns. Handlers, including another build command, may
  // run inside it.
  virtual void YieldToEvents() = 0;
  // Called once at the end of every build.
  virtual void BuildEnded(const BuildReport& report) = 0;
};

// The save dialog, and where a failed save is reported; the same for
// opening a list file.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Asks for the name of the list file to save to. Returns the full path,
  // or an empty text when the user cancelled.
  virtual std::string AskListFileName() { return {}; }
  // Asks for the list file to save to and how to write it (a dialog that
  // offers the formats). By default the name decides (ListFileNamed).
  virtual ListFile AskListFile() { return ListFileNamed(AskListFileName()); }
  // Called about every 20 ms while the list is being written to `file`
  // (on another thread: a share may not answer), so that the windows stay
  // alive. Returns false to stop waiting.
  virtual bool SaveWaiting(const std::string& file) = 0;
  virtual void SaveFailed(const SaveFailure& failure) = 0;
  // As SaveWaiting, while a list file is read (Open List).
  virtual bool OpenWaiting(const std::string& file) {
    (void)file;
    return true;
  }
  virtual void OpenFailed(const OpenFailure& failure) { (void)failure; }
};

// The four roles together, as the engine is given them. One object may play
// several.
struct EngineView {
  BuildSettings& settings;
  ListDocument& list;
  BuildMonitor& monitor;
  SaveDialog& saveDialog;
};

// Roles with nobody behind them: every setting at its start value, an empty
// list that keeps nothing, every report dropped. Stand-ins derive from them
// and override what they need.
class NullBuildSettings : public BuildSettings {
 public:
  std::string StartFolder() override { return {}; }
  bool IncludeParent() override { return false; }
  bool LevelChecked(LevelBox box) override { return box == LevelBox::OneLevel; }
  std::string FilePattern() override { return "*.jpg"; }
};

class NullListDocument : public ListDocument {
 public:
  std::string_view ListText() override { return {}; }
  void SetListText(std::string) override {}
  void AppendListText(std::string_view) override {}
};

class NullBuildMonitor : public BuildMonitor {
 public:
  void ShowProgress(const BuildProgress&) override {}
  bool StopRequested() override { return false; }
  void ClearStopRequest() override {}
  void YieldToEvents() override {}
  void BuildEnded(const BuildReport&) override {}
};

class NullSaveDialog : public SaveDialog {
 public:
  std::string AskListFileName() override { return {}; }
  bool SaveWaiting(const std::string&) override { return true; }
  void SaveFailed(const SaveFailure&) override {}
};

// All four roles with nobody behind them, in one object that is given to
// the engine as its view. Stand-ins that play several roles derive from it.
class NullEngineView : public NullBuildSettings,
                       public NullListDocument,
                       public NullBuildMonitor,
                       public NullSaveDialog {
 public:
  operator EngineView() { return {*this, *this, *this, *this}; }
};

}  // namespace vorandelix::engine
