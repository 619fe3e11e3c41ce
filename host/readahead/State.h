#pragma once

// What the units of the read-ahead file system share: the folders a walk
// announced, the requests of callers that wait, the threads that read them,
// and the one lock over all of it. Only those units include this.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/ReadAheadFileSystem.h"

namespace vorandelix::host::readahead {

// One folder announced by a walk, and what reading it ahead found.
struct Folder {
  enum class State {
    Announced,  // nobody has started it
    Reading,    // the read-ahead is reading it
    Read,       // the read-ahead has read it: `record` and `error` are set
    Taken,      // the walk has it, or has had it read for itself
  };

  Folder(std::string p, EntryChoice c) : path(std::move(p)), choice(c) {}

  const std::string path;
  const EntryChoice choice;
  State state = State::Announced;
  std::string record;
  std::error_code error;
  // Read on a guess, not announced by the walk (yet).
  bool guess = false;
  // Folders of its list read ahead and not yet taken; none for a guess.
  std::shared_ptr<std::size_t> listAhead;
};

// The announced folders of one ExpectFolders call. Those before `next` and
// from `end` on have all been started.
struct Announced {
  std::vector<std::shared_ptr<Folder>> folders;
  std::size_t next = 0;
  std::size_t end = 0;
  // Its folders read ahead and not yet taken.
  std::shared_ptr<std::size_t> ahead = std::make_shared<std::size_t>(0);
};

// One reader thread's standing: a thread left waiting in the kernel is
// abandoned, and ends once it comes back.
struct Reader {
  bool busy = false;
  bool abandoned = false;
  // Its thread has done all it does with the file system's state.
  bool ended = false;
};

// What a caller asked for and waits for.
struct Request {
  enum class Kind { Entries, Examine, Job };
  Request(Kind k, std::string p, EntryChoice c)
      : kind(k), path(std::move(p)), choice(c) {}
  const Kind kind;
  const std::string path;
  const EntryChoice choice;
  bool started = false;
  bool done = false;
  bool threw = false;
  // The thread that runs it, once started.
  std::shared_ptr<Reader> reader;
  std::atomic<bool> cancelled{false};
  std::string record;     // Entries
  std::error_code error;  // Entries
  // Entries: the record of a large folder comes in pieces, handed to the
  // caller while the rest is read, in order, before `record` (what is left
  // of it); `handedOver` counts them.
  std::vector<std::string> pieces;
  std::size_t handedOver = 0;
  // Pieces the caller is done with, for the reader to fill again: their
  // memory is already the process's, where a new one would cost a page
  // fault for every page it fills.
  std::vector<std::string> spare;
  Attributes attributes;  // Examine
  // Job: run with the wrapped file system; it owns what it touches and
  // reports through its own means (host/Errand.h).
  std::function<void(FileSystem&)> job;
};

// How long a caller waits between calls to EntryVisitor::Waiting.
inline constexpr std::chrono::milliseconds kWaitingEvery{20};

// How much of a folder's record a reader for a caller keeps before it hands
// that much over. The caller takes in a large folder's entries while the
// rest is read, rather than after, and the whole record is never in
// memory at once.
inline constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
// A piece grows past kPieceBytes by its last entry at most.
inline constexpr std::size_t kPieceRoom = kPieceBytes + (std::size_t{4} << 10);

// Takes `mutex`, trying for a moment before sleeping on it. The walk and
// the readers each hold it for a few hundred instructions per folder, and
// putting a thread to sleep and waking it again costs more than that, most
// of all on a virtual machine.
inline std::unique_lock<std::mutex> LockSoon(std::mutex& mutex) {
  for (int tries = 0; tries < 200; ++tries) {
    if (mutex.try_lock()) return std::unique_lock(mutex, std::adopt_lock);
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return std::unique_lock(mutex);
}

}  // namespace vorandelix::host::readahead

namespace vorandelix::host {

// Everything the threads use. They hold it too, so that a thread that comes
// back from the kernel after the file system has gone finds it still there.
struct ReadAheadFileSystem::Shared {
  using Folder = readahead::Folder;
  using Announced = readahead::Announced;
  using Reader = readahead::Reader;
  using Request = readahead::Request;

  // Threads not joined (those left waiting in the kernel) go on alone.
  ~Shared() {
    for (auto& [reader, thread] : threads) {
      if (thread.joinable()) thread.detach();
    }
  }

  Shared(FileSystem& f, std::size_t readers)
      : files(f), walkReaders(FirstReaders(readers)), fixedReaders(readers) {}
  Shared(std::unique_ptr<FileSystem> f, std::size_t readers)
      : owned(std::move(f)), files(*owned), walkReaders(FirstReaders(readers)),
        fixedReaders(readers) {}

  // How many threads read ahead for a walk before its storage is known.
  static std::size_t FirstReaders(std::size_t fixed) {
    return fixed != 0 ? fixed : ReadAheadFileSystem::kLocalReaders;
  }

  // With mutex held: starts a thread; false when none can be started
  // (out of memory, say), and the caller then reads on its own thread.
  bool Start(std::shared_ptr<Reader>& reader, bool forCaller,
             const std::shared_ptr<Shared>& self);

  // Reading ahead of a walk.
  //
  // With mutex held: whether the read-ahead may read one more folder of
  // `list`, and the folder it should read next, if any.
  bool RoomFor(const Announced& list) const;
  std::shared_ptr<Folder> NextToRead();
  // With mutex held: the walk has taken a folder read ahead, which may
  // leave the readers room to go on.
  void NoteTaken();
  std::shared_ptr<Folder> NextGuess();
  // With mutex held: queues the sub-folders of `folder`, just read, as
  // guesses.
  void Guess(const Folder& folder);
  // The sub-folders in `record` of `folder`, just read, on which another
  // file system is mounted, whose storage may differ.
  static std::vector<std::string> MountRoots(const std::string& folder,
                                             const std::string& record);
  // Asks, on a reader for callers, where `mounts`, the mounts among the
  // entries of a folder read for the walk, are kept, as the readers that
  // read ahead do for theirs.
  void AskStorageOfMounts(const std::shared_ptr<Shared>& self,
                          std::vector<std::string> mounts);
  // With mutex held: walk `walk`, if it is still under way, is on a network
  // share: it is read with as many readers as a share wants.
  void UseNetworkReaders(const std::shared_ptr<Shared>& self, std::uint64_t walk);
  // With mutex held: whether a thread that reads ahead is in a folder.
  bool ReadingAhead() const;
  // With mutex held: starts threads to read ahead until the walk has the
  // number it wants; false when there is none.
  bool StartReadAhead(const std::shared_ptr<Shared>& self);
  // With mutex held: whether `reader` is one of those the walk wants.
  bool Wanted(const Reader& reader) const;
  static void ReadAhead(std::shared_ptr<Shared> self, std::shared_ptr<Reader> me);

  // Reading for a caller that waits.
  static void ReadForCaller(std::shared_ptr<Shared> self, std::shared_ptr<Reader> me);
  // Runs `request` on a reader for callers and waits for it; false when
  // `waiting` ended the wait first, or `piece` ended it. Several callers
  // may wait at once (the walk, the window's folder tree and its checks of
  // a folder): each request gets a reader of its own while the others are
  // busy. While it waits, the pieces of an Entries request's record go to
  // `piece`, one by one, as they come; false from it ends the wait as
  // `waiting` would.
  //
  // `self` is the caller's own reference: the file system may go while it
  // waits.
  bool Run(std::shared_ptr<Shared> self, const std::shared_ptr<Request>& request,
           EntryVisitor& waiting,
           const std::function<bool(const std::string&)>& piece = nullptr);
  // With mutex held: the caller gives `request` up; a thread that reads
  // it is left to itself, and later requests get threads of their own.
  void GiveUp(const std::shared_ptr<Request>& request);
  // With mutex held: queues `request` and makes sure a reader for callers
  // will take it (starting one while the bound allows); false when no
  // thread can be had at all, and the caller runs it itself.
  bool Queue(const std::shared_ptr<Shared>& self,
             const std::shared_ptr<Request>& request);
  void Execute(Request& request);
  // Reads a folder the walk asked for, for the walk, and hands it over.
  std::error_code ReadForWalk(std::shared_ptr<Shared> self,
                              const std::string& folder, EntryChoice choice,
                              EntryVisitor& visitor);

  const std::unique_ptr<FileSystem> owned;
  FileSystem& files;

  std::mutex mutex;
  // The read-ahead.
  std::condition_variable workToDo;    // the read-ahead threads wait on it
  std::condition_variable folderRead;  // the walk waits on it
  std::vector<Announced> announced;
  std::unordered_map<std::string, std::shared_ptr<Folder>> byPath;
  std::size_t foldersAhead = 0;
  std::size_t bytesAhead = 0;
  // Changes at every EndWalk: a folder read for a walk that has ended is
  // dropped. Read without the mutex by the thread while it reads.
  std::atomic<std::uint64_t> walk{0};
  // Guessed folders, to read once nothing announced is left; those started
  // and not taken, and the memory of those read.
  std::deque<std::shared_ptr<Folder>> guesses;
  std::size_t guessesHeld = 0;
  std::size_t guessBytes = 0;
  // Who waits on what, so that neither side wakes the other for nothing: on
  // a walk of small folders the wake-ups would cost more than the reads.
  // The walk is woken only for the folder it waits for.
  std::size_t readersWaiting = 0;
  std::shared_ptr<Folder> awaited;
  std::size_t takenSinceWake = 0;
  // On a local disk the walk, once it has had to wait, is woken when its
  // folder is read and `awaitedBatch` more after it, or when the readers
  // have nothing more they may read: it then finds its next folders read,
  // and sleeps once for several of them. Waking a thread costs more than
  // reading a small folder, most of all on a virtual machine.
  std::size_t awaitedBatch = 0;
  std::size_t readWhileAwaited = 0;
  // With mutex held, after a folder was read or before a reader sleeps:
  // whether the walk should be woken for what it waits for.
  bool AwaitedReady(bool readerIdle) const {
    if (awaited == nullptr) return false;
    // Given up by the read-ahead: the walk reads it for itself at once.
    if (awaited->state == Folder::State::Taken) return true;
    if (awaited->state == Folder::State::Announced ||
        awaited->state == Folder::State::Reading) {
      return false;
    }
    return readerIdle || readWhileAwaited >= awaitedBatch;
  }
  // A caller waits until the read-ahead has put down its folders.
  bool holdReadAhead = false;
  // The threads that read ahead, and how many the walk under way wants;
  // whether its storage has been asked for.
  std::vector<std::shared_ptr<Reader>> readAhead;
  std::size_t walkReaders;
  const std::size_t fixedReaders;
  bool storageAsked = false;
  // What the caller asked for, and the thread that reads it; callers wait
  // on requestDone.
  std::condition_variable requestReady;
  std::condition_variable requestDone;
  std::deque<std::shared_ptr<Request>> requests;  // not yet started
  std::vector<std::shared_ptr<Reader>> forCallers;
  // Readers for callers still alive, those abandoned in the kernel among
  // them (kMaxCallerReaders bounds it).
  std::size_t callerThreads = 0;
  // No thread could be started: everything is read on the caller's thread.
  bool noThreads = false;

  bool quit = false;
  std::size_t running = 0;  // threads that have not ended
  // Every thread started, with its reader: the file system joins those that
  // have ended when it goes, so that none is still ending when the program
  // does (winpthreads, under mingw-w64, can deadlock at exit with a thread
  // that ends meanwhile).
  std::vector<std::pair<std::shared_ptr<Reader>, std::thread>> threads;
  std::condition_variable threadEnded;
};

}  // namespace vorandelix::host
