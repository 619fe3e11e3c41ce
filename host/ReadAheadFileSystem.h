#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/FileSystem.h"

namespace vorandelix::host {

// A file system that reads folders on threads of its own, never on the
// thread that asks for them, and reads the folders a walk announces
// (ExpectFolders) a little ahead of the walk.
//
// Reading ahead: the time the system takes to read a folder (a disk's seek,
// a network's round trip, the kernel's own work on a warm cache) is spent
// beside the walk's own work instead of before it, and the walk finds most
// folders read. On a local disk one thread keeps up with the walk. On a
// network share every folder read waits a round trip for the server, and
// one thread would spend nearly all its time waiting: there many threads
// keep many folders in flight at once, and they also guess: a walk that
// reads a folder with its sub-folders most often goes on into them, so the
// sub-folders of a folder read ahead are read too, when nothing the walk
// announced is left to read, without waiting for the walk to get there and
// announce them. A bounded number of guesses is held; a guess the walk
// never asks for is only a read too many. The first folder read ahead for a
// walk tells which storage it is on (FileSystem::StorageOf, asked on the
// thread that reads it, as a hung share may not answer).
//
// Reading off the caller's thread: a folder on a hung or very slow file
// system (a network share whose server is gone) keeps a thread waiting in
// the kernel for as long as it likes. The caller waits for the answer with
// EntryVisitor::Waiting called every 20 ms, which keeps its windows alive,
// and ends the wait when Waiting returns false. A thread that is still
// waiting in the kernel then is left to itself, and another one reads what
// is asked for next; the program can end without it.
//
// Enumerate keeps the rules of the file system it wraps:
// - a folder's entries are handed over in the order the file system keeps
//   them, with its unreadable entries and its error where they were; a
//   folder read ahead once it has been read whole, and one read as the
//   walk asks for it in pieces of some 256 KB while the rest is read, so
//   that the walk takes a large folder in beside its reading;
// - no folder is read twice: a folder the walk asks for while it is being
//   read ahead is waited for, and one the read-ahead has not started is read
//   at once for the walk (by the walk's own reader), and never read ahead;
// - EndWalk stops the read-ahead at once, mid-folder if need be, and drops
//   what it read ahead.
// Folders asked for without being announced are read as they are asked for.
// The read-ahead stays a bounded number of folders and bytes ahead, so a
// walk that goes slowly, or waits for the user, costs no more than that.
class ReadAheadFileSystem : public FileSystem {
 public:
  // Reads through `files`, which must allow its members to be called from
  // several threads at once. One that is lent must outlive this object,
  // which waits for all its threads when it goes; one that is handed over
  // stays with the threads.
  // `readers`, when not 0, fixes the number of threads that read ahead,
  // whatever the storage.
  explicit ReadAheadFileSystem(FileSystem& files, std::size_t readers = 0);
  explicit ReadAheadFileSystem(std::unique_ptr<FileSystem> files,
                               std::size_t readers = 0);
  // With a file system handed over, waits a moment for its threads to end;
  // one waiting in the kernel is left to end on its own, or with the
  // process.
  ~ReadAheadFileSystem() override;
  ReadAheadFileSystem(const ReadAheadFileSystem&) = delete;
  ReadAheadFileSystem& operator=(const ReadAheadFileSystem&) = delete;

  std::error_code Enumerate(const std::string& folder, EntryChoice choice,
                    EntryVisitor& visitor) override;
  Attributes QueryAttributes(const std::string& path) override;
  Attributes ExamineFolder(const std::string& path,
                           EntryVisitor& waiting) override;
  std::string CurrentFolder() override;
  std::error_code ReadFile(const std::string& path, std::size_t limit,
                           std::string& contents) override;
  using FileSystem::ReplaceFile;
  std::error_code ReplaceFile(const std::string& path, std::string_view contents,
                              std::string& keptCopy) override;
  void ExpectFolders(std::vector<std::string> folders,
                     EntryChoice choice) override;
  void EndWalk() override;
  // Runs `job` on a reader for callers, as a folder a caller waits for is
  // read; with no thread to be had, on the caller's thread.
  void Submit(std::function<void(FileSystem&)> job) override;

  // Whether the calling thread is one that reads what a caller asked for
  // and waits for (rather than reading ahead).
  static bool ReadingForTheCaller();

  // The threads started so far that read ahead.
  std::size_t ReaderCount();
  // The threads alive that read for callers, those left waiting in the
  // kernel included.
  std::size_t CallerReaderCount();

  // How far the read-ahead goes: folders read and not yet asked for, and
  // the memory their entries take.
  static constexpr std::size_t kMaxFoldersAhead = 128;
  static constexpr std::size_t kMaxBytesAhead = std::size_t{8} << 20;
  // Threads that read ahead for a walk on local storage and on a network
  // share (bench/engine_bench.sh and bench/share_bench.sh measured them).
  static constexpr std::size_t kLocalReaders = 2;
  static constexpr std::size_t kNetworkReaders = 24;
  // On local storage, the walk that had to wait for a folder is woken once
  // that many more after it have been read too (or the readers have no
  // more they may read).
  static constexpr std::size_t kWalkBatch = 16;
  // Guessed folders read or being read that the walk has not asked for, and
  // guesses waiting to be read.
  static constexpr std::size_t kMaxGuessesHeld = 64;
  static constexpr std::size_t kMaxGuessesWaiting = 4096;
  // Threads that read for callers, those left waiting in the kernel by a
  // caller that gave up among them. Once that many are alive, a new request
  // waits for one of them to come back; its caller keeps its windows alive
  // and may give up on it, as on any read.
  static constexpr std::size_t kMaxCallerReaders = 16;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vorandelix::host
