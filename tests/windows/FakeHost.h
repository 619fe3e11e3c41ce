#pragma once

// Stand-ins for the platform, so the windows can be driven through long or
// failing runs without a big tree on disk and without sleeping.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <memory>
#include <thread>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/FileSystem.h"
#include "host/Volumes.h"

namespace vorandelix::testing {

// Codes of a made-up system, every one with the same message: for messages
// the program has no words of its own for.
class MessageCategory final : public std::error_category {
 public:
  explicit MessageCategory(std::string message) : message_(std::move(message)) {}
  const char* name() const noexcept override { return "made-up"; }
  std::string message(int) const override { return message_; }

 private:
  std::string message_;
};

// A made-up tree: "/fake" holds `folders` folders d001, d002, ..., each
// holding `files` pictures f0001.jpg, f0002.jpg, ... and one text file.
// Nothing of it exists on disk; every entry is made as it is handed out,
// and every one costs the engine a yield, which is what makes runs long.
class FakeTree final : public host::FileSystem {
 public:
  FakeTree(int folders, int files) : folders_(folders), files_(files) {}

  static std::string Root() { return "/fake"; }
  static std::string Folder(int n) { return Root() + "/" + Numbered("d", n, 3); }
  static std::string File(int n) { return Numbered("f", n, 4) + ".jpg"; }

  // Called at the start of every enumeration on the window's thread (the
  // engine's), with the folder as given. The folder tree and the folder
  // checks read on threads of their own; those reads are only counted, in
  // otherReads.
  std::function<void(const std::string&)> onEnumerate;
  int enumerations = 0;
  std::atomic<int> otherReads{0};
  // A folder (by number) whose files cannot be read; 0 for none.
  std::atomic<int> unreadableFolder{0};
  // A folder (by number) whose reading on another thread waits until
  // Release(), as on a share that does not answer; 0 for none.
  std::atomic<int> hangingFolder{0};
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  ~FakeTree() override {
    Release();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return readersInside_ == 0 && errands_ == 0; });
  }
  // Errands run on a thread of their own each, as on the program's readers;
  // the tree waits for them when it goes.
  void Submit(std::function<void(host::FileSystem&)> job) override {
    {
      const std::lock_guard lock(mutex_);
      ++errands_;
    }
    std::thread([this, job = std::move(job)]() mutable {
      job(*this);
      job = nullptr;
      const std::lock_guard lock(mutex_);
      --errands_;
      changed_.notify_all();
    }).detach();
  }
  std::error_code unreadableError = std::make_error_code(std::errc::permission_denied);

  std::error_code Enumerate(const std::string& folder, host::EntryChoice choice,
                          host::EntryVisitor& visitor) override {
    if (std::this_thread::get_id() != owner_) {
      ++otherReads;
      std::unique_lock lock(mutex_);
      ++readersInside_;
      if (hangingFolder != 0 && FolderNumber(Trimmed(folder)) == hangingFolder) {
        changed_.wait(lock, [&] { return released_; });
      }
      lock.unlock();
      const std::error_code error = Read(folder, choice, visitor);
      lock.lock();
      --readersInside_;
      lock.unlock();
      changed_.notify_all();
      return error;
    } else {
      ++enumerations;
      if (onEnumerate) onEnumerate(folder);
    }
    return Read(folder, choice, visitor);
  }

  std::error_code Read(const std::string& folder, host::EntryChoice choice,
                     host::EntryVisitor& visitor) {
    const std::string path = Trimmed(folder);
    if (path == Root()) {
      if (choice == host::EntryChoice::Files) return {};
      for (int n = 1; n <= folders_; ++n) {
        const std::string name = Numbered("d", n, 3);
        host::FolderEntry entry{name, host::EntryKind::Folder, Id(n)};
        if (!visitor.Visit(entry)) break;
      }
      return {};
    }
    const int number = FolderNumber(path);
    if (number == 0) return std::make_error_code(std::errc::no_such_file_or_directory);
    if (number == unreadableFolder) return unreadableError;
    for (int n = 1; n <= files_; ++n) {
      const std::string name = File(n);
      if (!visitor.Visit({name, host::EntryKind::File, {}})) return {};
    }
    const std::string notes = "notes.txt";
    visitor.Visit({notes, host::EntryKind::File, {}});
    return {};
  }

  host::Attributes QueryAttributes(const std::string& path) override {
    const std::string trimmed = Trimmed(path);
    if (trimmed == Root()) return {true, true, Id(0), {}};
    const int n = FolderNumber(trimmed);
    if (n > 0) return {true, true, Id(n), {}};
    return {false, false, {}, std::make_error_code(std::errc::no_such_file_or_directory)};
  }

  std::string CurrentFolder() override { return Root(); }

  std::error_code ReplaceFile(const std::string&, std::string_view, std::string&) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }

 private:
  static std::string Numbered(const char* prefix, int n, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
  }
  static std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }
  static host::FolderId Id(int n) {
    return {7, static_cast<std::uint64_t>(n) + 1};
  }
  int FolderNumber(const std::string& path) const {
    for (int n = 1; n <= folders_; ++n) {
      if (path == Folder(n)) return n;
    }
    return 0;
  }

  int folders_;
  int files_;
  std::thread::id owner_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int readersInside_ = 0;
  int errands_ = 0;
};

// Volumes as a test wants them: a fixed list, and one volume holding
// everything.
class FakeVolumes final : public host::Volumes {
 public:
  explicit FakeVolumes(std::vector<host::Volume> volumes, host::Volume holding)
      : volumes_(std::move(volumes)), holding_(std::move(holding)) {}

  std::vector<host::Volume> RealVolumes() override { return volumes_; }
  host::Volume VolumeHolding(const std::string&) override { return holding_; }

 private:
  std::vector<host::Volume> volumes_;
  host::Volume holding_;
};

// The real file system as a share that may stop answering: every job handed
// to Submit runs on a thread of its own, as on the readers for callers, and
// looking at a path made to hang waits until Release(). It gives up waiting
// after kHangLimit, and says so: a test that finds the limit reached had a
// caller that waited for the share after all.
class HangingShare final : public host::FileSystem {
 public:
  static constexpr std::chrono::seconds kHangLimit{10};

  explicit HangingShare(std::unique_ptr<host::FileSystem> real) : real_(std::move(real)) {}
  ~HangingShare() override {
    Release();
    std::vector<std::thread> jobs;
    {
      const std::lock_guard lock(mutex_);
      jobs.swap(jobs_);
    }
    for (std::thread& job : jobs) job.join();
  }

  void Hang(std::string path) {
    const std::lock_guard lock(mutex_);
    hanging_.push_back(std::move(path));
  }
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  // Looks at a hung path waiting now; jobs handed over and come back.
  int Hung() {
    const std::lock_guard lock(mutex_);
    return hung_;
  }
  int JobsGiven() {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size());
  }
  int JobsBack() const { return jobsBack_; }
  bool LimitReached() const { return limitReached_; }

  void Submit(std::function<void(host::FileSystem&)> job) override {
    const std::lock_guard lock(mutex_);
    jobs_.emplace_back([this, job = std::move(job)] {
      job(*this);
      ++jobsBack_;
    });
  }

  host::Attributes QueryAttributes(const std::string& path) override {
    {
      std::unique_lock lock(mutex_);
      if (std::find(hanging_.begin(), hanging_.end(), path) != hanging_.end()) {
        ++hung_;
        if (!changed_.wait_for(lock, kHangLimit, [&] { return released_; })) limitReached_ = true;
        --hung_;
      }
    }
    return real_->QueryAttributes(path);
  }
  std::error_code Enumerate(const std::string& folder, host::EntryChoice choice,
                            host::EntryVisitor& visitor) override {
    return real_->Enumerate(folder, choice, visitor);
  }
  std::string CurrentFolder() override { return real_->CurrentFolder(); }
  std::error_code ReplaceFile(const std::string& path, std::string_view contents,
                              std::string& keptCopy) override {
    return real_->ReplaceFile(path, contents, keptCopy);
  }

 private:
  std::unique_ptr<host::FileSystem> real_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> hanging_;
  bool released_ = false;
  int hung_ = 0;
  std::vector<std::thread> jobs_;
  std::atomic<int> jobsBack_{0};
  std::atomic<bool> limitReached_{false};
};

}  // namespace vorandelix::testing
