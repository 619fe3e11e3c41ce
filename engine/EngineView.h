#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorandelix::engine {

// The level check boxes of the main window.
enum class LevelBox { OneLevel, TwoLevels, ThreeLevels, AllSubFolders };

// Everything the list engine reads from and writes to the windows. The main
// window and the progress window supply it; tests and the benchmark supply
// their own. The engine reaches the windows through nothing else.
//
// Texts are UTF-8. Line ends inside them are the platform's (host::kLineEnd).
class EngineView {
 public:
  virtual ~EngineView() = default;

  // --- Main window ---------------------------------------------------------
  // The folder open in the folder list.
  virtual std::string StartFolder() = 0;
  // "Parent Folder": list the start folder's own files.
  virtual bool IncludeParent() = 0;
  // Read anew at every folder the scan visits, so a box ticked during a
  // scan applies from the next folder on.
  virtual bool LevelChecked(LevelBox box) = 0;
  // The selected file pattern, such as "*.jpg" or "*.jpg;*.png".
  virtual std::string FilePattern() = 0;

  // The list text.
  virtual std::string ListText() = 0;
  virtual void SetListText(std::string text) = 0;
  // Same result as SetListText(ListText() + text), as one edit.
  virtual void AppendListText(std::string text) = 0;

  // The statistics text in "Results:".
  virtual void SetStatistics(std::string text) = 0;
  // What failed or was skipped in the build that just ended, one entry per
  // problem, in plain words; empty when nothing did. Called once at the end
  // of every build.
  virtual void ReportProblems(std::vector<std::string> problems) = 0;

  // Asks for the name of the list file to save to (the save dialog).
  // Returns the full path, or an empty text when the user cancelled.
  virtual std::string AskListFileName() = 0;
  // Tells the user something went wrong outside a build (a failed save).
  virtual void ShowWarning(std::string message) = 0;

  // --- Progress window -----------------------------------------------------
  virtual void ShowProgress() = 0;
  virtual void HideProgress() = 0;
  virtual void SetProgressMessage(std::string text) = 0;
  // `done` of `total` steps; a total of 0 means busy with no known end.
  virtual void SetProgressCount(std::int64_t done, std::int64_t total) = 0;
  // The stop request, set by the Stop button.
  virtual bool StopRequested() = 0;
  virtual void ClearStopRequest() = 0;

  // --- Event yield ---------------------------------------------------------
  // Handles the window events that are waiting (clicks, key presses,
  // repaints) and returns. Handlers, including another build command, may run
  // inside it.
  virtual void YieldToEvents() = 0;
};

}  // namespace vorandelix::engine
