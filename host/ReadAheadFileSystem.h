#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/FileSystem.h"

namespace vorandelix::host {

// A file system that reads the folders a walk announces (ExpectFolders) on
// a thread of its own, a little ahead of the walk. The time the system takes
// to read a folder (a disk's seek, a network's round trip, the kernel's own
// work on a warm cache) is then spent beside the walk's own work instead of
// before it, and the walk finds most folders read.
//
// Enumerate keeps the rules of the file system it wraps:
// - a folder's entries are handed over only once the whole folder has been
//   read, in the order the file system keeps them, with its unreadable
//   entries and its error where they were;
// - no folder is read twice: a folder the walk asks for while the thread is
//   reading it is waited for (EntryVisitor::Waiting keeps the walk's windows
//   alive meanwhile), and one the thread has not started is read by the
//   walk itself, as without read-ahead, and never by the thread;
// - EndWalk stops the thread at once, mid-folder if need be, and drops what
//   it read ahead.
// Folders asked for without being announced are read as they are asked for.
// The thread stays a bounded number of folders and bytes ahead, so a walk
// that goes slowly, or waits for the user, costs no more than that.
class ReadAheadFileSystem : public FileSystem {
 public:
  // Reads through `files`, which must outlive this object and allow its
  // members to be called from two threads at once.
  explicit ReadAheadFileSystem(FileSystem& files);
  explicit ReadAheadFileSystem(std::unique_ptr<FileSystem> files);
  ~ReadAheadFileSystem() override;
  ReadAheadFileSystem(const ReadAheadFileSystem&) = delete;
  ReadAheadFileSystem& operator=(const ReadAheadFileSystem&) = delete;

  IoError Enumerate(const std::string& folder, EntryChoice choice,
                    EntryVisitor& visitor) override;
  Attributes QueryAttributes(const std::string& path) override;
  std::string CurrentFolder() override;
  IoError ReplaceFile(const std::string& path,
                      std::string_view contents) override;
  void ExpectFolders(std::vector<std::string> folders,
                     EntryChoice choice) override;
  void EndWalk() override;

  // How far the thread reads ahead: folders read and not yet asked for,
  // and the memory their entries take.
  static constexpr std::size_t kMaxFoldersAhead = 128;
  static constexpr std::size_t kMaxBytesAhead = std::size_t{8} << 20;

 private:
  struct Folder;
  class Recorder;

  // The announced folders, list by list; the last list holds the folders
  // the walk needs soonest. Those before `next` and from `end` on have all
  // been started.
  struct Announced {
    std::vector<std::shared_ptr<Folder>> folders;
    std::size_t next = 0;
    std::size_t end = 0;
  };

  // With mutex_ held: whether the thread is as far ahead as it may go, and
  // the folder it should read next, if any.
  bool Full() const;
  // The folder the thread should read next, if any.
  std::shared_ptr<Folder> NextToRead();
  void ReadAhead();

  std::unique_ptr<FileSystem> owned_;
  FileSystem& files_;

  std::mutex mutex_;
  std::condition_variable workToDo_;   // the thread waits on it
  std::condition_variable folderRead_;  // the walk waits on it
  std::vector<Announced> announced_;
  std::unordered_map<std::string, std::shared_ptr<Folder>> byPath_;
  std::size_t foldersAhead_ = 0;
  std::size_t bytesAhead_ = 0;
  // Changes at every EndWalk: a folder the thread was reading for a walk
  // that has ended is dropped. Read without the mutex by the thread while
  // it reads.
  std::atomic<std::uint64_t> walk_{0};
  bool quit_ = false;
  // Who waits on what, so that neither side wakes the other for nothing: on
  // a walk of small folders the wake-ups would cost more than the reads.
  bool threadWaits_ = false;
  bool walkWaits_ = false;
  std::thread thread_;  // started by the first announcement
};

}  // namespace vorandelix::host
