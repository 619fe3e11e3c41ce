#pragma once

// Stand-ins for the windows and the file system, and a builder of small
// real folder trees, for the list engine's tests.

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AddFiles.h"
#include "engine/ListLine.h"
#include "host/linux/IcuCollator.h"
#include "host/ReadAheadFileSystem.h"
#include "host/linux/PosixFileSystem.h"

namespace vorandelix::testing {

using engine::LevelBox;

// The windows as a script: settings a test sets, and a record of what the
// engine handed over. `onYield` acts like a user during a yield (tick a box,
// press Stop, start another build).
class FakeView : public engine::NullEngineView {
 public:
  std::string folder;
  bool parent = false;
  std::map<LevelBox, bool> levels = {{LevelBox::OneLevel, true},
                                     {LevelBox::TwoLevels, false},
                                     {LevelBox::ThreeLevels, false},
                                     {LevelBox::AllSubFolders, false}};
  std::string pattern = "*.jpg";
  std::string list;
  engine::BuildReport report;  // of the last build
  int reports = 0;
  bool stop = false;
  int stopSeen = 0;  // times the engine read the stop request set
  int yields = 0;
  std::vector<engine::BuildProgress> progress;  // each change, in order
  std::function<void(FakeView&, int yield)> onYield;
  std::string fileNameAnswer;
  std::vector<engine::SaveFailure> saveFailures;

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
  std::string_view ListText() override { return list; }
  void SetListText(std::string text) override { list = std::move(text); }
  void AppendListText(std::string text) override { list += text; }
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
  std::string AskListFileName() override { return fileNameAnswer; }
  void SaveFailed(const engine::SaveFailure& failure) override {
    saveFailures.push_back(failure);
  }
};

// The real file system, except that chosen folders cannot be read: the way
// to make a folder unreadable that also holds when the tests run as root.
// Safe to use from the read-ahead thread too, which may still be reading
// when a build has returned.
class FaultyFileSystem : public host::PosixFileSystem {
 public:
  // Folders that fail to enumerate, and whether only the listing (which asks
  // for files alone) fails.
  void SetUnreadable(std::set<std::string> folders, bool onlyWhenListing = false) {
    const std::lock_guard lock(mutex_);
    unreadable_ = std::move(folders);
    onlyWhenListing_ = onlyWhenListing;
  }
  // The folders enumerated so far, in order.
  std::vector<std::string> Enumerated() {
    const std::lock_guard lock(mutex_);
    return enumerated_;
  }
  void ClearEnumerated() {
    const std::lock_guard lock(mutex_);
    enumerated_.clear();
  }
  // Every folder reports the same identity, as some network and FUSE file
  // systems do.
  void SetOneIdentity(bool one) { oneIdentity_ = one; }

  host::Attributes QueryAttributes(const std::string& path) override {
    host::Attributes attributes = PosixFileSystem::QueryAttributes(path);
    if (oneIdentity_ && attributes.isFolder) attributes.id = kOneIdentity;
    return attributes;
  }

  std::error_code Enumerate(const std::string& folder, host::EntryChoice choice,
                          host::EntryVisitor& visitor) override {
    std::string key = folder;
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    const bool listing = choice == host::EntryChoice::Files;
    {
      const std::lock_guard lock(mutex_);
      enumerated_.push_back(folder);
      if (unreadable_.count(key) && (listing || !onlyWhenListing_)) {
        return std::make_error_code(std::errc::permission_denied);
      }
    }
    if (!oneIdentity_) return PosixFileSystem::Enumerate(folder, choice, visitor);
    struct SameIdentity : host::EntryVisitor {
      host::EntryVisitor& to;
      explicit SameIdentity(host::EntryVisitor& v) : to(v) {}
      bool Visit(const host::FolderEntry& entry) override {
        host::FolderEntry same = entry;
        if (same.kind == host::EntryKind::Folder) same.id = kOneIdentity;
        return to.Visit(same);
      }
      bool VisitUnreadable(std::string_view name, std::error_code error) override {
        return to.VisitUnreadable(name, error);
      }
      bool Waiting() override { return to.Waiting(); }
    } same(visitor);
    return PosixFileSystem::Enumerate(folder, choice, same);
  }

 private:
  static constexpr host::FolderId kOneIdentity{7, 7};
  std::atomic<bool> oneIdentity_{false};
  std::mutex mutex_;
  std::set<std::string> unreadable_;
  bool onlyWhenListing_ = false;
  std::vector<std::string> enumerated_;
};

// With VORANDELIX_TEST_READ_AHEAD=N the engine's tests run again with the
// engine reading through the read-ahead file system and N readers, over the
// same stand-ins: whatever the engine makes must not change. 0 when unset.
inline std::size_t ReadAheadInTests() {
  const char* value = std::getenv("VORANDELIX_TEST_READ_AHEAD");
  return value == nullptr ? 0 : std::strtoul(value, nullptr, 10);
}

// The file system a test's engine reads through: `files` itself, or the
// read-ahead file system over it.
class EngineFiles {
 public:
  explicit EngineFiles(host::FileSystem& files)
      : readAhead_(ReadAheadInTests() != 0
                       ? std::make_unique<host::ReadAheadFileSystem>(files, ReadAheadInTests())
                       : nullptr),
        files_(readAhead_ ? *readAhead_ : files) {}
  operator host::FileSystem&() { return files_; }

 private:
  std::unique_ptr<host::ReadAheadFileSystem> readAhead_;
  host::FileSystem& files_;
};

// A file system held in memory: folder path -> entries. For trees too big
// or too odd to make on disk.
class MemoryFileSystem : public host::FileSystem {
 public:
  struct Folder {
    std::vector<std::string> files;
    std::vector<std::string> folders;  // names
  };
  std::map<std::string, Folder> folders;

  static std::string Trim(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }
  static std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
  }
  // One identity per path, handed out as paths are first asked about (by
  // the read-ahead thread too).
  host::FolderId IdOf(const std::string& path) {
    const std::lock_guard lock(idsMutex_);
    const auto [it, added] = ids_.try_emplace(path, ids_.size() + 1);
    return {1, it->second};
  }

  std::error_code Enumerate(const std::string& folder, host::EntryChoice choice,
                          host::EntryVisitor& visitor) override {
    const std::string key = Trim(folder);
    auto it = folders.find(key);
    if (it == folders.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
    for (const std::string& name : it->second.files) {
      if (!visitor.Visit({name, host::EntryKind::File, {}})) return {};
    }
    if (choice == host::EntryChoice::FilesAndFolders) {
      for (const std::string& name : it->second.folders) {
        host::FolderEntry entry{name, host::EntryKind::Folder,
                                IdOf(Join(key, name))};
        if (!visitor.Visit(entry)) return {};
      }
    }
    return {};
  }
  host::Attributes QueryAttributes(const std::string& path) override {
    host::Attributes a;
    const std::string key = Trim(path);
    if (folders.count(key)) {
      a.exists = a.isFolder = true;
      a.id = IdOf(key);
    } else {
      a.error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return a;
  }
  std::string CurrentFolder() override { return "/"; }
  std::error_code ReplaceFile(const std::string&, std::string_view) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }

 private:
  std::mutex idsMutex_;
  std::map<std::string, std::uint64_t> ids_;
};

// Makes a small real tree in a fresh temporary folder, removed at the end.
class TreeBuilder {
 public:
  TreeBuilder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vorandelix-test-XXXXXX")
            .string();
    root_ = mkdtemp(pattern.data());
  }
  ~TreeBuilder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
  }
  TreeBuilder& Folder(const std::string& relative) {
    std::filesystem::create_directories(Path(relative));
    return *this;
  }
  // Creates the file and any folders above it.
  TreeBuilder& File(const std::string& relative) {
    const std::filesystem::path p = Path(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p).put('x');
    return *this;
  }
  TreeBuilder& Link(const std::string& relative, const std::string& target) {
    std::filesystem::create_symlink(target, Path(relative));
    return *this;
  }

 private:
  std::string root_;
};

// Runs `work` as a user without privileges and returns what it returned.
// Run as root, the tests do it in a child process that gives root up
// first: to root every folder is searchable. Nothing when that failed.
inline std::optional<std::string> AsUnprivilegedUser(
    const std::function<std::string()>& work) {
  if (geteuid() != 0) return work();
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(ends[0]);
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(2);
    }
    const std::string text = work();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(ends[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// Splits list text into lines (the last line end does not start a line).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace vorandelix::testing
