#pragma once

// Stand-ins for the file system for the list engine's tests, with the
// scripted windows and the tree builder all tests share.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "support/FakeView.h"
#include "support/TreeBuilder.h"
#include "support/Unprivileged.h"

namespace vorandelix::testing {

using engine::LevelBox;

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
  std::error_code ReplaceFile(const std::string&, std::string_view, std::string&) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }

 private:
  std::mutex idsMutex_;
  std::map<std::string, std::uint64_t> ids_;
};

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
