#include "host/ReadAheadFileSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace vorandelix::host {

namespace {

// What an enumeration handed over, entry after entry, in one buffer: a tag,
// the name's length and the name; a folder adds its identity and what
// kind of folder it is, an unreadable entry the code of why. Most entries are
// files, and a file takes five bytes besides its name.
enum Tag : char { kFile, kFolder, kUnreadable };
enum Flag : char { kThroughLink = 1, kSystemView = 2, kMountRoot = 4 };

template <typename T>
void Put(std::string& record, const T& value) {
  record.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& record, std::string_view text) {
  Put(record, static_cast<std::uint32_t>(text.size()));
  record += text;
}

template <typename T>
T Take(const std::string& record, std::size_t& at) {
  T value;
  std::memcpy(&value, record.data() + at, sizeof value);
  at += sizeof value;
  return value;
}

std::string_view TakeText(const std::string& record, std::size_t& at) {
  const auto size = Take<std::uint32_t>(record, at);
  const std::string_view text(record.data() + at, size);
  at += size;
  return text;
}


// Whether this thread reads for a caller that waits for it.
thread_local bool readingForTheCaller = false;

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
};

// The announced folders of one ExpectFolders call. Those before `next` and
// from `end` on have all been started.
struct Announced {
  std::vector<std::shared_ptr<Folder>> folders;
  std::size_t next = 0;
  std::size_t end = 0;
};

struct Reader;

// What a caller asked for and waits for.
struct Request {
  enum class Kind { Entries, Examine };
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
  std::string record;  // Entries
  std::error_code error;       // Entries
  Attributes attributes;  // Examine
};

// One reader thread's standing: a thread left waiting in the kernel is
// abandoned, and ends once it comes back.
struct Reader {
  bool busy = false;
  bool abandoned = false;
};

// Keeps what an enumeration hands over, until the walk it is for ends or
// the request is given up.
class Recorder : public EntryVisitor {
 public:
  Recorder(std::string& record, const std::atomic<std::uint64_t>* walk,
           std::uint64_t forWalk, const std::atomic<bool>* cancelled)
      : record_(record), walk_(walk), forWalk_(forWalk), cancelled_(cancelled) {}

  bool Visit(const FolderEntry& entry) override {
    if (entry.kind == EntryKind::File) {
      record_.push_back(kFile);
      PutText(record_, entry.name);
    } else {
      record_.push_back(kFolder);
      PutText(record_, entry.name);
      Put(record_, entry.id.device);
      Put(record_, entry.id.inode);
      record_.push_back(static_cast<char>((entry.throughLink ? kThroughLink : 0) |
                                          (entry.systemView ? kSystemView : 0) |
                                          (entry.mountRoot ? kMountRoot : 0)));
    }
    return Wanted();
  }
  bool VisitUnreadable(std::string_view name,
                       std::error_code error) override {
    record_.push_back(kUnreadable);
    PutText(record_, name);
    Put(record_, error.value());
    Put(record_, &error.category());
    return Wanted();
  }

 private:
  bool Wanted() const {
    if (cancelled_ != nullptr) return !cancelled_->load(std::memory_order_relaxed);
    return walk_->load(std::memory_order_relaxed) == forWalk_;
  }

  std::string& record_;
  const std::atomic<std::uint64_t>* walk_;
  const std::uint64_t forWalk_;
  const std::atomic<bool>* cancelled_;
};

// Hands over what a Recorder kept; false when the visitor ended it early.
bool Replay(const std::string& record, EntryVisitor& visitor) {
  for (std::size_t at = 0; at < record.size();) {
    const char tag = record[at++];
    FolderEntry entry;
    entry.name = TakeText(record, at);
    if (tag == kUnreadable) {
      const int value = Take<int>(record, at);
      const auto* category = Take<const std::error_category*>(record, at);
      if (!visitor.VisitUnreadable(entry.name, {value, *category})) return false;
      continue;
    }
    if (tag == kFolder) {
      entry.kind = EntryKind::Folder;
      entry.id.device = Take<std::uint64_t>(record, at);
      entry.id.inode = Take<std::uint64_t>(record, at);
      const char flags = record[at++];
      entry.throughLink = (flags & kThroughLink) != 0;
      entry.systemView = (flags & kSystemView) != 0;
      entry.mountRoot = (flags & kMountRoot) != 0;
    }
    if (!visitor.Visit(entry)) return false;
  }
  return true;
}

// How long the caller waits between calls to EntryVisitor::Waiting.
constexpr std::chrono::milliseconds kWaitingEvery{20};
// How long the destructor waits for threads that are still reading.
constexpr std::chrono::milliseconds kEndWait{200};
// How long a caller whose read failed waits for the read-ahead to put down
// its folder, to try again: the two may have shared the last descriptor.
constexpr std::chrono::milliseconds kRetryWait{250};

}  // namespace

// Everything the threads use. They hold it too, so that a thread that comes
// back from the kernel after this object has gone finds it still there.
struct ReadAheadFileSystem::Shared {
  Shared(FileSystem& f, std::size_t readers)
      : files(f), walkReaders(FirstReaders(readers)), fixedReaders(readers) {}
  Shared(std::unique_ptr<FileSystem> f, std::size_t readers)
      : owned(std::move(f)), files(*owned), walkReaders(FirstReaders(readers)),
        fixedReaders(readers) {}

  // How many threads read ahead for a walk before its storage is known.
  static std::size_t FirstReaders(std::size_t fixed) {
    return fixed != 0 ? fixed : ReadAheadFileSystem::kLocalReaders;
  }

  // With mutex held: whether the read-ahead is as far ahead as it may go,
  // and the folder it should read next, if any.
  bool Full() const;
  std::shared_ptr<Folder> NextToRead();
  std::shared_ptr<Folder> NextGuess();
  // With mutex held: queues the sub-folders of `folder`, just read, as
  // guesses.
  void Guess(const Folder& folder);
  // With mutex held: whether a thread that reads ahead is in a folder.
  bool ReadingAhead() const;
  // With mutex held: starts threads to read ahead until the walk has the
  // number it wants; false when there is none.
  bool StartReadAhead(const std::shared_ptr<Shared>& self);
  // With mutex held: whether `reader` is one of those the walk wants.
  bool Wanted(const Reader& reader) const;
  // With mutex held: starts a thread; false when none can be started
  // (out of memory, say), and the caller then reads on its own thread.
  bool Start(std::shared_ptr<Reader>& reader, bool forCaller,
             const std::shared_ptr<Shared>& self);
  static void ReadAhead(std::shared_ptr<Shared> self, std::shared_ptr<Reader> me);
  static void ReadForCaller(std::shared_ptr<Shared> self, std::shared_ptr<Reader> me);
  // Runs `request` on a reader for callers and waits for it; false when
  // `waiting` ended the wait first. Several callers may wait at once (the
  // walk, the window's folder tree and its checks of a folder): each
  // request gets a reader of its own while the others are busy.
  bool Run(const std::shared_ptr<Shared>& self,
           const std::shared_ptr<Request>& request, EntryVisitor& waiting);
  void Execute(Request& request);
  // Reads a folder the walk asked for, for the walk, and hands it over.
  std::error_code ReadForWalk(const std::shared_ptr<Shared>& self,
                      const std::string& folder, EntryChoice choice,
                      EntryVisitor& visitor);

  const std::unique_ptr<FileSystem> owned;
  FileSystem& files;

  std::mutex mutex;
  // The read-ahead.
  std::condition_variable workToDo;   // the read-ahead thread waits on it
  std::condition_variable folderRead;  // the caller waits on it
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
  std::size_t readersWaiting = 0;
  bool walkWaits = false;
  // A caller waits until the read-ahead has put down its folders.
  bool holdReadAhead = false;
  // The threads that read ahead, and how many the walk under way wants;
  // whether its storage has been asked for.
  std::vector<std::shared_ptr<Reader>> readAhead;
  std::size_t walkReaders;
  const std::size_t fixedReaders;
  bool storageAsked = false;
  // What the caller asked for, and the thread that reads it.
  std::condition_variable requestReady;
  std::deque<std::shared_ptr<Request>> requests;  // not yet started
  std::vector<std::shared_ptr<Reader>> forCallers;
  // No thread could be started: everything is read on the caller's thread.
  bool noThreads = false;

  bool quit = false;
  std::size_t running = 0;  // threads that have not ended
  std::condition_variable threadEnded;
};

bool ReadAheadFileSystem::Shared::Start(std::shared_ptr<Reader>& reader,
                                        bool forCaller,
                                        const std::shared_ptr<Shared>& self) {
  if (reader != nullptr) return true;
  if (noThreads) return false;
  auto made = std::make_shared<Reader>();
  try {
    std::thread thread(forCaller ? &Shared::ReadForCaller : &Shared::ReadAhead,
                       self, made);
    // Never joined: a thread may wait in the kernel for as long as a hung
    // file system likes, and nothing should wait for it. `running` says
    // when the others have ended.
    thread.detach();
  } catch (const std::system_error&) {
    noThreads = true;
    return false;
  }
  ++running;
  reader = std::move(made);
  return true;
}

ReadAheadFileSystem::ReadAheadFileSystem(FileSystem& files, std::size_t readers)
    : shared_(std::make_shared<Shared>(files, readers)) {}

ReadAheadFileSystem::ReadAheadFileSystem(std::unique_ptr<FileSystem> files,
                                         std::size_t readers)
    : shared_(std::make_shared<Shared>(std::move(files), readers)) {}

std::size_t ReadAheadFileSystem::ReaderCount() {
  const std::lock_guard lock(shared_->mutex);
  return shared_->readAhead.size();
}

bool ReadAheadFileSystem::Shared::StartReadAhead(const std::shared_ptr<Shared>& self) {
  while (readAhead.size() < walkReaders) {
    std::shared_ptr<Reader> reader;
    if (!Start(reader, false, self)) break;
    readAhead.push_back(std::move(reader));
  }
  return !readAhead.empty();
}

bool ReadAheadFileSystem::Shared::Wanted(const Reader& reader) const {
  // Threads started for an earlier walk on a share wait while a walk on a
  // local disk wants fewer.
  const auto limit = readAhead.begin() +
                     static_cast<std::ptrdiff_t>(std::min(walkReaders, readAhead.size()));
  return std::any_of(readAhead.begin(), limit,
                     [&](const std::shared_ptr<Reader>& r) { return r.get() == &reader; });
}

bool ReadAheadFileSystem::Shared::ReadingAhead() const {
  return std::any_of(readAhead.begin(), readAhead.end(),
                     [](const std::shared_ptr<Reader>& r) { return r->busy; });
}

ReadAheadFileSystem::~ReadAheadFileSystem() {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  s.quit = true;
  ++s.walk;
  for (const auto& pending : s.requests) pending->cancelled = true;
  s.requests.clear();
  s.workToDo.notify_all();
  s.requestReady.notify_all();
  // Threads that are not reading end at once, and one reading an ordinary
  // folder soon after; one waiting in the kernel on a hung file system is
  // not waited for, when it has all it needs to come back without this
  // object. A file system lent to it (not owned) must outlive its threads:
  // they are waited for.
  if (s.owned != nullptr) {
    s.threadEnded.wait_for(lock, kEndWait, [&] { return s.running == 0; });
  } else {
    s.threadEnded.wait(lock, [&] { return s.running == 0; });
  }
}

bool ReadAheadFileSystem::ReadingForTheCaller() { return readingForTheCaller; }

void ReadAheadFileSystem::Shared::Execute(Request& r) {
  if (r.kind == Request::Kind::Examine) {
    struct NoWaiting : EntryVisitor {
      bool Visit(const FolderEntry&) override { return true; }
    } noWaiting;
    r.attributes = files.ExamineFolder(r.path, noWaiting);
    return;
  }
  Recorder recorder(r.record, nullptr, 0, &r.cancelled);
  r.error = files.Enumerate(r.path, r.choice, recorder);
}

void ReadAheadFileSystem::Shared::ReadForCaller(std::shared_ptr<Shared> self,
                                                std::shared_ptr<Reader> me) {
  readingForTheCaller = true;
  Shared& s = *self;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.requestReady.wait(lock, [&] {
      return s.quit || me->abandoned || !s.requests.empty();
    });
    if (s.quit || me->abandoned) break;
    const std::shared_ptr<Request> r = std::move(s.requests.front());
    s.requests.pop_front();
    r->started = true;
    r->reader = me;
    me->busy = true;
    lock.unlock();
    bool threw = false;
    try {
      s.Execute(*r);
    } catch (...) {
      // Out of memory, say: the caller meets it where it can report it.
      threw = true;
    }
    lock.lock();
    me->busy = false;
    r->reader = nullptr;
    r->threw = threw;
    r->done = true;
    s.folderRead.notify_all();
    if (me->abandoned) break;
  }
  --s.running;
  s.threadEnded.notify_all();
}

bool ReadAheadFileSystem::Shared::Run(const std::shared_ptr<Shared>& self,
                                      const std::shared_ptr<Request>& r,
                                      EntryVisitor& waiting) {
  std::unique_lock lock(mutex);
  // A reader for every request waiting to start, beside those busy.
  const auto idle = static_cast<std::size_t>(std::count_if(
      forCallers.begin(), forCallers.end(),
      [](const std::shared_ptr<Reader>& reader) { return !reader->busy; }));
  if (idle <= requests.size()) {
    std::shared_ptr<Reader> reader;
    if (Start(reader, true, self)) {
      forCallers.push_back(std::move(reader));
    } else if (forCallers.empty()) {
      lock.unlock();
      Execute(*r);
      return true;
    }
  }
  requests.push_back(r);
  requestReady.notify_all();
  while (!r->done) {
    walkWaits = true;
    const std::cv_status status = folderRead.wait_for(lock, kWaitingEvery);
    walkWaits = false;
    if (status == std::cv_status::no_timeout || r->done) continue;
    lock.unlock();
    const bool goOn = waiting.Waiting();
    lock.lock();
    if (!goOn && !r->done) {
      // The thread may be waiting in the kernel for good: it is left to
      // itself, and later requests get threads of their own.
      r->cancelled = true;
      std::erase(requests, r);
      if (r->reader != nullptr) {
        r->reader->abandoned = true;
        std::erase(forCallers, r->reader);
      }
      return false;
    }
  }
  if (r->threw) throw std::bad_alloc();
  return true;
}

std::error_code ReadAheadFileSystem::Shared::ReadForWalk(
    const std::shared_ptr<Shared>& self, const std::string& folder,
    EntryChoice choice, EntryVisitor& visitor) {
  auto r = std::make_shared<Request>(Request::Kind::Entries, folder, choice);
  if (!Run(self, r, visitor)) return {};
  if (r->error && r->record.empty()) {
    // The read-ahead, busy with another folder, may have held the last file
    // descriptor the process may open. Once it has put its folder down,
    // and before it takes another, the folder is tried once more.
    std::unique_lock lock(mutex);
    if (ReadingAhead()) {
      holdReadAhead = true;
      const auto until = std::chrono::steady_clock::now() + kRetryWait;
      while (ReadingAhead() && std::chrono::steady_clock::now() < until) {
        folderRead.wait_for(lock, std::chrono::milliseconds(5));
      }
      const bool putDown = !ReadingAhead();
      lock.unlock();
      if (putDown) {
        auto again =
            std::make_shared<Request>(Request::Kind::Entries, folder, choice);
        if (Run(self, again, visitor)) r = std::move(again);
      }
      lock.lock();
      holdReadAhead = false;
      if (readersWaiting != 0) workToDo.notify_all();
    }
  }
  if (!Replay(r->record, visitor)) return {};
  return r->error;
}

std::error_code ReadAheadFileSystem::Enumerate(const std::string& folder,
                                       EntryChoice choice,
                                       EntryVisitor& visitor) {
  Shared& s = *shared_;
  std::shared_ptr<Folder> read;
  {
    std::unique_lock lock(s.mutex);
    const auto found = s.byPath.find(folder);
    if (found == s.byPath.end() || found->second->choice != choice) {
      lock.unlock();
      return s.ReadForWalk(shared_, folder, choice, visitor);
    }
    std::shared_ptr<Folder> wanted = found->second;
    if (wanted->state != Folder::State::Reading &&
        wanted->state != Folder::State::Read) {
      // Not started: it is read for the walk, now, and the read-ahead
      // passes it by.
      wanted->state = Folder::State::Taken;
      s.byPath.erase(found);
      lock.unlock();
      return s.ReadForWalk(shared_, folder, choice, visitor);
    }
    const std::uint64_t walk = s.walk.load();
    while (wanted->state == Folder::State::Reading) {
      s.walkWaits = true;
      const std::cv_status status = s.folderRead.wait_for(lock, kWaitingEvery);
      s.walkWaits = false;
      if (status == std::cv_status::timeout &&
          wanted->state == Folder::State::Reading) {
        lock.unlock();
        const bool goOn = visitor.Waiting();
        lock.lock();
        if (!goOn) return {};
        // EndWalk, called while it waited, left the read-ahead's thread to
        // itself: it may never come back.
        if (s.walk.load() != walk) break;
      }
    }
    if (wanted->state != Folder::State::Read) {
      // The read-ahead gave it up.
      lock.unlock();
      return s.ReadForWalk(shared_, folder, choice, visitor);
    }
    wanted->state = Folder::State::Taken;
    s.byPath.erase(folder);
    if (wanted->guess) {
      --s.guessesHeld;
      s.guessBytes -= wanted->record.size();
    } else {
      --s.foldersAhead;
      s.bytesAhead -= wanted->record.size();
    }
    read = std::move(wanted);
    // The read-ahead, stopped at its limit, goes on once the walk has taken
    // half of what it read: waking it for every folder would cost more than
    // it saves.
    if (s.readersWaiting != 0 && s.foldersAhead <= kMaxFoldersAhead / 2 &&
        s.bytesAhead <= kMaxBytesAhead / 2) {
      s.workToDo.notify_all();
    }
  }
  if (!Replay(read->record, visitor)) return {};
  return read->error;
}

Attributes ReadAheadFileSystem::QueryAttributes(const std::string& path) {
  return shared_->files.QueryAttributes(path);
}

Attributes ReadAheadFileSystem::ExamineFolder(const std::string& path,
                                              EntryVisitor& waiting) {
  auto r = std::make_shared<Request>(Request::Kind::Examine, path,
                                     EntryChoice::FilesAndFolders);
  if (!shared_->Run(shared_, r, waiting)) {
    Attributes ended;
    ended.waitEnded = true;
    return ended;
  }
  return r->attributes;
}

std::string ReadAheadFileSystem::CurrentFolder() {
  return shared_->files.CurrentFolder();
}

std::error_code ReadAheadFileSystem::ReplaceFile(const std::string& path,
                                         std::string_view contents) {
  return shared_->files.ReplaceFile(path, contents);
}

void ReadAheadFileSystem::ExpectFolders(std::vector<std::string> folders,
                                        EntryChoice choice) {
  Shared& s = *shared_;
  const std::lock_guard lock(s.mutex);
  Announced list;
  list.folders.reserve(folders.size());
  for (std::string& path : folders) {
    const auto known = s.byPath.find(path);
    if (known != s.byPath.end()) {
      // Announced before, or guessed: a guess is one no longer, and one not
      // yet started is read in the walk's order.
      Folder& guessed = *known->second;
      if (guessed.guess && guessed.choice == choice) {
        guessed.guess = false;
        if (guessed.state == Folder::State::Announced) {
          list.folders.push_back(known->second);
        } else {
          --s.guessesHeld;
          if (guessed.state == Folder::State::Read) {
            s.guessBytes -= guessed.record.size();
            ++s.foldersAhead;
            s.bytesAhead += guessed.record.size();
          }
        }
      }
      continue;
    }
    list.folders.push_back(std::make_shared<Folder>(std::move(path), choice));
  }
  if (list.folders.empty()) return;
  // Without a thread to read ahead, the folders are simply read as the
  // walk asks for them.
  if (!s.StartReadAhead(shared_)) return;
  for (const auto& folder : list.folders) s.byPath.emplace(folder->path, folder);
  list.end = list.folders.size();
  s.announced.push_back(std::move(list));
  if (s.readersWaiting != 0) s.workToDo.notify_all();
}

void ReadAheadFileSystem::EndWalk() {
  Shared& s = *shared_;
  const std::lock_guard lock(s.mutex);
  ++s.walk;
  s.storageAsked = false;
  s.walkReaders = Shared::FirstReaders(s.fixedReaders);
  s.announced.clear();
  s.byPath.clear();
  s.foldersAhead = 0;
  s.bytesAhead = 0;
  s.guesses.clear();
  s.guessesHeld = 0;
  s.guessBytes = 0;
  // A thread still reading for the walk that has ended may be waiting in
  // the kernel on a hung file system: the next walk gets a thread of its
  // own, and this one ends when it comes back.
  std::erase_if(s.readAhead, [](const std::shared_ptr<Reader>& reader) {
    if (reader->busy) reader->abandoned = true;
    return reader->busy;
  });
}

void ReadAheadFileSystem::Shared::Guess(const Folder& folder) {
  // The walk asks for a sub-folder by the path it announced its parent by,
  // the name and a separator; links, mounts and the system's views it takes
  // up later or never.
  const char separator = folder.path.back();
  const std::string& record = folder.record;
  for (std::size_t at = 0; at < record.size();) {
    if (guesses.size() >= kMaxGuessesWaiting) return;
    const char tag = record[at++];
    const std::string_view name = TakeText(record, at);
    if (tag == kUnreadable) {
      at += sizeof(int) + sizeof(const std::error_category*);
      continue;
    }
    if (tag != kFolder) continue;
    at += 2 * sizeof(std::uint64_t);
    const char flags = record[at++];
    if ((flags & (kThroughLink | kSystemView | kMountRoot)) != 0) continue;
    std::string path = folder.path;
    path += name;
    path.push_back(separator);
    if (byPath.count(path) != 0) continue;
    auto guess = std::make_shared<Folder>(std::move(path), EntryChoice::FilesAndFolders);
    guess->guess = true;
    byPath.emplace(guess->path, guess);
    guesses.push_back(std::move(guess));
  }
}

std::shared_ptr<Folder> ReadAheadFileSystem::Shared::NextGuess() {
  if (guessesHeld >= kMaxGuessesHeld || guessBytes >= kMaxBytesAhead / 2) {
    return nullptr;
  }
  while (!guesses.empty()) {
    std::shared_ptr<Folder> next = std::move(guesses.front());
    guesses.pop_front();
    // The walk may have taken it, or announced it: it is read as announced.
    if (next->guess && next->state == Folder::State::Announced) {
      ++guessesHeld;
      return next;
    }
  }
  return nullptr;
}

bool ReadAheadFileSystem::Shared::Full() const {
  return foldersAhead >= kMaxFoldersAhead || bytesAhead >= kMaxBytesAhead;
}

std::shared_ptr<Folder> ReadAheadFileSystem::Shared::NextToRead() {
  if (Full() || holdReadAhead) return nullptr;
  // Lists whose folders have all been started are done with for good.
  auto started = [](Announced& list) {
    while (list.next < list.folders.size() &&
           list.folders[list.next]->state != Folder::State::Announced) {
      ++list.next;
    }
    return list.next == list.folders.size();
  };
  while (!announced.empty() && started(announced.back())) announced.pop_back();
  if (announced.empty()) return NextGuess();
  // The folder the walk asks for next is the first of the last list: it is
  // left to the walk, which would otherwise only wait for the read-ahead. A
  // short list (the folders of one folder, most often) is read from its
  // end, so that the walk, reading from its start, and the read-ahead meet
  // once in the middle instead of the walk waiting, folder after folder,
  // for the one the read-ahead has just started. A long one is read from
  // its start: its far end would fill the room to read ahead long before
  // the walk got there.
  //
  // Several threads (a network share) read in the walk's own order, its
  // next folder too: the walk would wait as long having it read for itself
  // as waiting for the read-ahead, and the threads then keep that many
  // folders ahead of it.
  Announced& soonest = announced.back();
  if (walkReaders > 1) {
    for (std::size_t k = soonest.next; k < soonest.folders.size(); ++k) {
      if (soonest.folders[k]->state == Folder::State::Announced) {
        return soonest.folders[k];
      }
    }
  } else if (soonest.end - soonest.next <= kMaxFoldersAhead / 2) {
    while (soonest.end > soonest.next + 1 &&
           soonest.folders[soonest.end - 1]->state != Folder::State::Announced) {
      --soonest.end;
    }
    if (soonest.end > soonest.next + 1) return soonest.folders[soonest.end - 1];
  } else {
    for (std::size_t k = soonest.next + 1; k < soonest.end; ++k) {
      if (soonest.folders[k]->state == Folder::State::Announced) {
        return soonest.folders[k];
      }
    }
  }
  for (auto list = announced.rbegin() + 1; list != announced.rend(); ++list) {
    if (!started(*list)) return list->folders[list->next];
  }
  return NextGuess();
}

void ReadAheadFileSystem::Shared::ReadAhead(std::shared_ptr<Shared> self,
                                            std::shared_ptr<Reader> me) {
  Shared& s = *self;
  std::unique_lock lock(s.mutex);
  for (;;) {
    std::shared_ptr<Folder> folder;
    while (!s.quit && !me->abandoned && !(s.Wanted(*me) && (folder = s.NextToRead()))) {
      ++s.readersWaiting;
      s.workToDo.wait(lock);
      --s.readersWaiting;
    }
    if (s.quit || me->abandoned) break;
    folder->state = Folder::State::Reading;
    me->busy = true;
    const std::uint64_t walk = s.walk.load();
    const bool askStorage = !s.storageAsked && s.fixedReaders == 0;
    s.storageAsked = true;
    lock.unlock();

    // The walk's first folder read ahead tells where its folders come from.
    // Asked here, not by the walk: a hung share may not answer.
    if (askStorage && s.files.StorageOf(folder->path) == Storage::Network) {
      lock.lock();
      if (s.walk.load() == walk) {
        s.walkReaders = kNetworkReaders;
        s.StartReadAhead(self);
        if (s.readersWaiting != 0) s.workToDo.notify_all();
      }
      lock.unlock();
    }

    std::error_code error;
    bool recorded = true;
    try {
      Recorder recorder(folder->record, &s.walk, walk, nullptr);
      error = s.files.Enumerate(folder->path, folder->choice, recorder);
    } catch (...) {
      // Out of memory, say: the walk has the folder read for itself, and
      // meets the trouble where it can report it.
      recorded = false;
    }

    lock.lock();
    me->busy = false;
    if (s.walk.load() != walk) {
      // The walk has ended, and what was read for it is dropped. A walk
      // that was waiting for this folder meanwhile (EndWalk called from its
      // Waiting) has it read for itself rather than wait for ever.
      folder->state = Folder::State::Taken;
    } else if (!recorded || (error && folder->record.empty())) {
      // A folder that could not be read at all is read again for the walk:
      // the failure may be the read-ahead's own (the last file descriptor
      // the process may open was the walk's).
      folder->record.clear();
      folder->state = Folder::State::Taken;
      s.byPath.erase(folder->path);
      if (folder->guess) --s.guessesHeld;
    } else {
      folder->error = std::move(error);
      folder->state = Folder::State::Read;
      if (folder->guess) {
        s.guessBytes += folder->record.size();
      } else {
        ++s.foldersAhead;
        s.bytesAhead += folder->record.size();
      }
      if (s.walkReaders > 1 && folder->choice == EntryChoice::FilesAndFolders &&
          !folder->error) {
        s.Guess(*folder);
        if (s.readersWaiting != 0 && !s.guesses.empty()) s.workToDo.notify_all();
      }
    }
    // The walk may wait for this folder, or for the read-ahead to put it
    // down.
    s.folderRead.notify_all();
    if (me->abandoned) break;
  }
  --s.running;
  s.threadEnded.notify_all();
}

}  // namespace vorandelix::host
