#pragma once

// What the read-ahead file system's tests share: folders held in memory, a
// file system over them that holds or fails a read where the test says and
// records every read, and a visitor that writes down what it is handed.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "host/ReadAheadFileSystem.h"

namespace vorandelix::testing {

using host::EntryChoice;
using host::ReadAheadFileSystem;

inline constexpr auto kBoth = EntryChoice::FilesAndFolders;

// One entry of a folder held in memory.
struct FakeEntry {
  enum Kind { File, Folder, Unreadable };
  Kind kind = File;
  std::string name;
  host::FolderId id;  // folders
  bool throughLink = false;
  bool systemView = false;
  bool mountRoot = false;
  std::error_code error;  // unreadable entries
};

inline FakeEntry FileEntry(std::string name) {
  FakeEntry e;
  e.name = std::move(name);
  return e;
}
inline FakeEntry FolderEntry(std::string name, host::FolderId id, bool throughLink = false,
                             bool systemView = false) {
  FakeEntry e;
  e.kind = FakeEntry::Folder;
  e.name = std::move(name);
  e.id = id;
  e.throughLink = throughLink;
  e.systemView = systemView;
  return e;
}
inline FakeEntry UnreadableEntry(std::string name, std::error_code error) {
  FakeEntry e;
  e.kind = FakeEntry::Unreadable;
  e.name = std::move(name);
  e.error = error;
  return e;
}

struct FakeFolder {
  std::vector<FakeEntry> entries;
  std::error_code error;  // returned after the entries
};

// A file system in memory that records every enumeration (which folder, on
// which thread, how far it got) and can hold one before a chosen entry until
// the test opens the gate, or throw there. The test waits for what the
// read-ahead thread does through it, never for a time.
class GatedFileSystem : public host::FileSystem {
 public:
  struct Read {
    std::string folder;
    EntryChoice choice;
    bool byWalk;              // for the walk, which waited for it
    std::size_t handed = 0;   // entries handed to the visitor
    bool endedEarly = false;  // the visitor returned false
    bool threw = false;
    bool done = false;
  };

  explicit GatedFileSystem(std::map<std::string, FakeFolder> folders)
      : folders_(std::move(folders)) {}

  // The next enumeration of `folder` stops before entry `at` until Open.
  void Hold(const std::string& folder, std::size_t at = 0) {
    const std::lock_guard lock(mutex_);
    gates_[folder] = {at};
  }
  void Open(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    gates_[folder].open = true;
    changed_.notify_all();
  }
  // The next enumeration of `folder` throws std::bad_alloc before entry `at`.
  void ThrowIn(const std::string& folder, std::size_t at) {
    const std::lock_guard lock(mutex_);
    throws_[folder] = at;
  }

  // Waits until `ready` holds; false when it never does, so that a fault
  // fails the test instead of hanging it.
  bool WaitFor(const std::function<bool()>& ready) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), ready);
  }
  bool WaitUntilHeld(const std::string& folder) {
    return WaitFor([&] {
      const auto gate = gates_.find(folder);
      return gate != gates_.end() && gate->second.held;
    });
  }
  // Waits until the read-ahead thread has finished a read of each folder.
  bool WaitUntilReadAhead(const std::vector<std::string>& wanted) {
    return WaitFor([&] {
      for (const std::string& folder : wanted) {
        if (std::none_of(reads_.begin(), reads_.end(), [&](const Read& r) {
              return r.folder == folder && !r.byWalk && r.done;
            })) {
          return false;
        }
      }
      return true;
    });
  }
  // Locked accessors for use inside a WaitFor condition.
  const std::vector<Read>& ReadsLocked() const { return reads_; }
  std::size_t HeldLocked() const {
    return static_cast<std::size_t>(std::count_if(
        gates_.begin(), gates_.end(), [](const auto& gate) { return gate.second.held; }));
  }

  // What StorageOf says of every folder; set before the first read.
  host::Storage storage = host::Storage::Local;
  // Where other paths are kept; set before the first read.
  std::map<std::string, host::Storage> storageOf;

  std::vector<Read> Reads() {
    const std::lock_guard lock(mutex_);
    return reads_;
  }
  std::vector<Read> ReadsOf(const std::string& folder) {
    std::vector<Read> reads = Reads();
    std::erase_if(reads, [&](const Read& r) { return r.folder != folder; });
    return reads;
  }
  // The folders the read-ahead thread read, in order.
  std::vector<std::string> ReadAhead() {
    std::vector<std::string> folders;
    for (const Read& r : Reads()) {
      if (!r.byWalk) folders.push_back(r.folder);
    }
    return folders;
  }

  std::error_code Enumerate(const std::string& folder, EntryChoice choice,
                          host::EntryVisitor& visitor) override {
    std::unique_lock lock(mutex_);
    const std::size_t read = reads_.size();
    reads_.push_back({folder, choice,
                      std::this_thread::get_id() == walk_ ||
                          ReadAheadFileSystem::ReadingForTheCaller()});
    changed_.notify_all();
    const auto found = folders_.find(folder);
    if (found == folders_.end()) {
      reads_[read].done = true;
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    const std::vector<FakeEntry>& entries = found->second.entries;
    for (std::size_t k = 0;; ++k) {
      // A gate holds the first read that reaches it; another read of the
      // same folder meanwhile passes, and only the holder removes it.
      if (const auto gate = gates_.find(folder);
          gate != gates_.end() && gate->second.at == k && !gate->second.held) {
        gate->second.held = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return gate->second.open; });
        gates_.erase(gate);
      }
      if (const auto fault = throws_.find(folder);
          fault != throws_.end() && fault->second == k) {
        throws_.erase(fault);
        reads_[read].threw = reads_[read].done = true;
        changed_.notify_all();
        throw std::bad_alloc();
      }
      if (k == entries.size()) break;
      const FakeEntry& e = entries[k];
      if (e.kind == FakeEntry::Folder && choice == EntryChoice::Files) continue;
      lock.unlock();
      bool goOn = true;
      if (e.kind == FakeEntry::Unreadable) {
        goOn = visitor.VisitUnreadable(e.name, e.error);
      } else {
        host::FolderEntry entry;
        entry.name = e.name;
        entry.kind = e.kind == FakeEntry::File ? host::EntryKind::File
                                               : host::EntryKind::Folder;
        entry.id = e.id;
        entry.throughLink = e.throughLink;
        entry.systemView = e.systemView;
        entry.mountRoot = e.mountRoot;
        goOn = visitor.Visit(entry);
      }
      lock.lock();
      ++reads_[read].handed;
      if (!goOn) {
        reads_[read].endedEarly = reads_[read].done = true;
        changed_.notify_all();
        return {};
      }
    }
    reads_[read].done = true;
    changed_.notify_all();
    return found->second.error;
  }
  host::Attributes QueryAttributes(const std::string&) override { return {}; }
  host::Storage StorageOf(const std::string& path) override {
    const std::lock_guard lock(mutex_);
    const auto found = storageOf.find(path);
    return found != storageOf.end() ? found->second : storage;
  }
  std::string CurrentFolder() override { return "/"; }
  std::error_code ReplaceFile(const std::string&, std::string_view, std::string&) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }

 private:
  struct Gate {
    std::size_t at = 0;
    bool held = false;
    bool open = false;
  };
  const std::map<std::string, FakeFolder> folders_;
  const std::thread::id walk_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Gate> gates_;
  std::map<std::string, std::size_t> throws_;
  std::vector<Read> reads_;
};

// Writes down what an enumeration hands over, in words, and the error it
// ends with.
class Collect : public host::EntryVisitor {
 public:
  std::string text;
  int handed = 0;
  int stopAfter = -1;  // entries handed over before it returns false
  int waits = 0;
  std::function<bool(Collect&)> onWaiting;

  bool Visit(const host::FolderEntry& e) override {
    text += e.kind == host::EntryKind::File ? "file " : "folder ";
    text += e.name;
    if (e.kind == host::EntryKind::Folder) {
      text += " " + std::to_string(e.id.device) + ":" + std::to_string(e.id.inode);
      if (e.throughLink) text += " link";
      if (e.systemView) text += " system";
    }
    text += "\n";
    return ++handed != stopAfter;
  }
  bool VisitUnreadable(std::string_view name, std::error_code error) override {
    text += "unreadable " + std::string(name) + ": " + error.message() + "\n";
    return ++handed != stopAfter;
  }
  bool Waiting() override {
    ++waits;
    return onWaiting ? onWaiting(*this) : true;
  }
  void End(const std::error_code& error) {
    if (error) text += "error: " + error.message() + "\n";
  }
};

inline std::string EnumerateText(host::FileSystem& files, const std::string& folder,
                                 EntryChoice choice = kBoth, int stopAfter = -1) {
  Collect collect;
  collect.stopAfter = stopAfter;
  collect.End(files.Enumerate(folder, choice, collect));
  return collect.text;
}

inline FakeFolder Files(std::initializer_list<const char*> names) {
  FakeFolder folder;
  for (const char* name : names) folder.entries.push_back(FileEntry(name));
  return folder;
}

// Each folder of `names` with three plain files.
inline std::map<std::string, FakeFolder> Plain(std::initializer_list<const char*> names) {
  std::map<std::string, FakeFolder> folders;
  for (const char* name : names) folders[name] = Files({"1.jpg", "2.jpg", "3.jpg"});
  return folders;
}

}  // namespace vorandelix::testing
