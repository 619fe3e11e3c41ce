#pragma once

// The windows as a test scripts them, for every test that drives the list
// engine: the engine's, the hosts' and the save tests. Standard C++ only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/EngineView.h"

namespace vorandelix::testing {

// Settings a test sets, and a record of what the engine handed over.
// `onYield` acts like a user during a yield (tick a box, press Stop, start
// another build or a save).
class FakeView : public engine::NullEngineView {
 public:
  using LevelBox = engine::LevelBox;

  // The settings.
  std::string folder;
  bool parent = false;
  std::map<LevelBox, bool> levels = {{LevelBox::OneLevel, true},
                                     {LevelBox::TwoLevels, false},
                                     {LevelBox::ThreeLevels, false},
                                     {LevelBox::AllSubFolders, false}};
  std::string pattern = "*.jpg";
  std::string leaveOut{engine::kDefaultLeaveOut};
  engine::ListOrder order = engine::ListOrder::Name;
  std::optional<std::uint64_t> seed;

  // The list text.
  std::string list;

  // The build monitor.
  engine::BuildReport report;  // of the last build
  int reports = 0;
  bool stop = false;
  int stopSeen = 0;  // times the engine read the stop request set
  int yields = 0;
  std::vector<engine::BuildProgress> progress;  // each change, in order
  std::function<void(FakeView&, int yield)> onYield;

  // The save dialog: its answers in turn ("" stands for Cancel; once they
  // are used up, every answer is Cancel), how often it was shown, and the
  // failures handed over.
  std::deque<std::string> fileNameAnswers;
  int fileNameAsked = 0;
  std::vector<engine::SaveFailure> saveFailures;
  // Called while a save waits for the file system, as the window is kept
  // alive meanwhile; false gives the save up, as Stop does.
  std::function<bool(const std::string& file)> onSaveWaiting;
  // The dialog's "Paths relative to the playlist's folder", for the answers
  // that name a playlist.
  bool relativePathsAnswer = false;
  // Open List: the failures handed over, and the wait for the file as for
  // a save.
  std::vector<engine::OpenFailure> openFailures;
  std::function<bool(const std::string& file)> onOpenWaiting;

  // Ticks boxes as the level names of the "levels" table do: "1", "1,2",
  // "all" (which ticks all four, as the window's box does), "none".
  void SetLevels(const std::string& text) {
    for (auto& [box, checked] : levels) checked = false;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
      if (item == "1") levels[LevelBox::OneLevel] = true;
      if (item == "2") levels[LevelBox::TwoLevels] = true;
      if (item == "3") levels[LevelBox::ThreeLevels] = true;
      if (item == "all") {
        for (auto& [box, checked] : levels) checked = true;
      }
    }
  }
  // What the progress window shows now.
  const engine::BuildProgress& Now() const { return progress.back(); }
  bool Scanning(const std::string& f) const {
    return Now().phase == engine::BuildPhase::Scanning && Now().folder == f;
  }
  bool Listing(std::int64_t number) const {
    return Now().phase == engine::BuildPhase::Listing && Now().folderNumber == number;
  }

  std::string StartFolder() override { return folder; }
  bool IncludeParent() override { return parent; }
  bool LevelChecked(LevelBox box) override { return levels[box]; }
  std::string FilePattern() override { return pattern; }
  std::string LeaveOutFolders() override { return leaveOut; }
  engine::ListOrder Order() override { return order; }
  std::optional<std::uint64_t> ShuffleSeed() override { return seed; }

  std::string_view ListText() override { return list; }
  void SetListText(std::string text) override { list = std::move(text); }
  void AppendListText(std::string_view text) override { list += text; }

  void ShowProgress(const engine::BuildProgress& p) override {
    if (progress.empty() || progress.back().phase != p.phase ||
        progress.back().folder != p.folder ||
        progress.back().folderNumber != p.folderNumber) {
      progress.push_back(p);
    }
  }
  bool StopRequested() override {
    if (stop) ++stopSeen;
    return stop;
  }
  void ClearStopRequest() override { stop = false; }
  void YieldToEvents() override {
    ++yields;
    if (onYield) onYield(*this, yields);
  }
  void BuildEnded(const engine::BuildReport& r) override {
    report = r;
    ++reports;
  }

  std::string AskListFileName() override {
    ++fileNameAsked;
    if (fileNameAnswers.empty()) return {};
    std::string answer = std::move(fileNameAnswers.front());
    fileNameAnswers.pop_front();
    return answer;
  }
  engine::ListFile AskListFile() override {
    engine::ListFile file = engine::ListFileNamed(AskListFileName());
    file.relativePaths = relativePathsAnswer && file.format == engine::ListFormat::M3u8;
    return file;
  }
  bool OpenWaiting(const std::string& file) override {
    return !onOpenWaiting || onOpenWaiting(file);
  }
  void OpenFailed(const engine::OpenFailure& failure) override {
    openFailures.push_back(failure);
  }
  void SaveFailed(const engine::SaveFailure& failure) override {
    saveFailures.push_back(failure);
  }
  bool SaveWaiting(const std::string& file) override {
    return !onSaveWaiting || onSaveWaiting(file);
  }
};

}  // namespace vorandelix::testing
