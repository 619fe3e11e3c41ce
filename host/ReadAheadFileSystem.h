#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/FileSystem.h"

namespace vorandelix::host {

// A file system that reads the folders a walk announces (ExpectFolders) on
// threads of its own, a little ahead of the walk. The time the system takes
// to read a folder (a disk's seek, a network's round trip, the kernel's own
// work on a warm cache) is then spent beside the walk's own work instead of
// before it, and the walk finds most folders read.
//
// On a local disk one reader keeps up with the walk. On a network share
// every folder read waits a round trip for the server, and one reader would
// spend nearly all its time waiting: there several readers keep several
// folders in flight at once. The walk's start folder decides
// (FileSystem::StorageOf).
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
  // members to be called from several threads at once. `readers`, when not
  // 0, fixes the number of reading threads whatever the storage.
  explicit ReadAheadFileSystem(FileSystem& files, std::size_t readers = 0);
  explicit ReadAheadFileSystem(std::unique_ptr<FileSystem> files,
                               std::size_t readers = 0);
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

  // The reading threads started so far.
  std::size_t ReaderCount();

  // How far the thread reads ahead: folders read and not yet asked for,
  // and the memory their entries take.
  static constexpr std::size_t kMaxFoldersAhead = 128;
  static constexpr std::size_t kMaxBytesAhead = std::size_t{8} << 20;
  // Reading threads for a walk on local storage and on a network share
  // (bench/engine_bench.sh and bench/share_bench.sh measured them).
  static constexpr std::size_t kLocalReaders = 1;
  static constexpr std::size_t kNetworkReaders = 24;
  // Guessed folders read or being read that the walk has not asked for, and
  // guesses waiting to be read.
  static constexpr std::size_t kMaxGuessesHeld = 64;
  static constexpr std::size_t kMaxGuessesWaiting = 4096;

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
  std::shared_ptr<Folder> NextGuess();
  void ReadAhead();
  // Queues the sub-folders of `folder`, just read, as guesses; with mutex_
  // held.
  void Guess(const Folder& folder);
  // Starts readers until `wanted` run; with mutex_ held.
  void StartReaders(std::size_t wanted);

  std::unique_ptr<FileSystem> owned_;
  FileSystem& files_;

  std::mutex mutex_;
  std::condition_variable workToDo_;   // the thread waits on it
  std::condition_variable folderRead_;  // the walk waits on it
  std::vector<Announced> announced_;
  std::unordered_map<std::string, std::shared_ptr<Folder>> byPath_;
  std::size_t foldersAhead_ = 0;
  std::size_t bytesAhead_ = 0;
  std::deque<std::shared_ptr<Folder>> guesses_;
  std::size_t guessesHeld_ = 0;
  std::size_t guessBytes_ = 0;
  // Changes at every EndWalk: a folder the thread was reading for a walk
  // that has ended is dropped. Read without the mutex by the thread while
  // it reads.
  std::atomic<std::uint64_t> walk_{0};
  bool quit_ = false;
  // Who waits on what, so that neither side wakes the other for nothing: on
  // a walk of small folders the wake-ups would cost more than the reads.
  std::size_t readersWaiting_ = 0;
  bool walkWaits_ = false;
  const std::size_t fixedReaders_;
  // Whether the storage of the walk under way has been asked for, and the
  // readers it wants. Only the walk's thread uses them.
  bool walkSized_ = false;
  std::size_t walkReaders_ = 0;
  // Started as walks need them, and kept until the end.
  std::vector<std::thread> readers_;
};

}  // namespace vorandelix::host
