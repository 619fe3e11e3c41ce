// What the file system's callers see, put together from its two ways of
// reading folders: ahead of a walk (readahead/WalkReadAhead.cpp) and for a
// caller that waits (readahead/CallerReads.cpp); and the lives of the
// threads that do both.

#include "host/ReadAheadFileSystem.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "host/readahead/EntryRecord.h"
#include "host/readahead/State.h"

namespace vorandelix::host {

using readahead::Announced;
using readahead::Folder;
using readahead::kWaitingEvery;
using readahead::Reader;
using readahead::Replay;
using readahead::Request;

namespace {

// How long the destructor waits for threads that are still reading.
constexpr std::chrono::milliseconds kEndWait{200};

}  // namespace

bool ReadAheadFileSystem::Shared::Start(std::shared_ptr<Reader>& reader,
                                        bool forCaller,
                                        const std::shared_ptr<Shared>& self) {
  if (reader != nullptr) return true;
  if (noThreads) return false;
  auto made = std::make_shared<Reader>();
  // A reader given up on a folder that did not answer ends once the folder
  // does; its thread only has to return (it let go of the mutex held here),
  // so it is joined now rather than kept for the life of the file system.
  std::erase_if(threads, [](auto& started) {
    if (!started.first->ended) return false;
    if (started.second.joinable()) started.second.join();
    return true;
  });
  threads.reserve(threads.size() + 1);
  try {
    // Joined only once it has ended (see ~ReadAheadFileSystem): a thread
    // may wait in the kernel for as long as a hung file system likes, and
    // nothing should wait for it. `running` says when the others have
    // ended.
    threads.emplace_back(made, std::thread(forCaller ? &Shared::ReadForCaller
                                                     : &Shared::ReadAhead,
                                           self, made));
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
  // Those that have ended are joined: they only have to return. The others
  // go on alone, and end once they come back.
  std::vector<std::thread> ended;
  for (auto& [reader, thread] : s.threads) {
    if (reader->ended && thread.joinable()) ended.push_back(std::move(thread));
  }
  lock.unlock();
  for (std::thread& thread : ended) thread.join();
}

std::size_t ReadAheadFileSystem::ReaderCount() {
  const std::lock_guard lock(shared_->mutex);
  return shared_->readAhead.size();
}

std::size_t ReadAheadFileSystem::CallerReaderCount() {
  const std::lock_guard lock(shared_->mutex);
  return shared_->callerThreads;
}

std::error_code ReadAheadFileSystem::Enumerate(const std::string& folder,
                                               EntryChoice choice,
                                               EntryVisitor& visitor) {
  // A reference of the caller's own: the file system may be destroyed on
  // another thread while this one waits.
  const std::shared_ptr<Shared> self = shared_;
  Shared& s = *self;
  std::shared_ptr<Folder> read;
  {
    std::unique_lock lock = readahead::LockSoon(s.mutex);
    const auto found = s.byPath.find(folder);
    if (found == s.byPath.end() || found->second->choice != choice) {
      lock.unlock();
      return s.ReadForWalk(self, folder, choice, visitor);
    }
    std::shared_ptr<Folder> wanted = found->second;
    // A folder not started yet: on a local disk the readers read in the
    // walk's order, and one of them is about to take it. One reader leaves
    // it to the walk, and so do the many readers of a share, where each
    // folder waits a round trip for the server: the walk's own reader
    // starts it at once, beside theirs (bench/share_bench.sh).
    const bool readerTakesIt =
        s.walkReaders > 1 && s.walkReaders <= kLocalReaders && !s.readAhead.empty();
    if (wanted->state == Folder::State::Announced && !readerTakesIt) {
      wanted->state = Folder::State::Taken;
      s.byPath.erase(found);
      lock.unlock();
      return s.ReadForWalk(self, folder, choice, visitor);
    }
    const std::uint64_t walk = s.walk.load();
    s.awaited = wanted;
    s.readWhileAwaited = 0;
    s.awaitedBatch = s.walkReaders <= kLocalReaders ? kWalkBatch : 0;
    if (wanted->state == Folder::State::Announced && s.readersWaiting != 0) {
      s.workToDo.notify_all();
    }
    bool goOn = true;
    while (goOn && (wanted->state == Folder::State::Announced ||
                    wanted->state == Folder::State::Reading)) {
      if (s.folderRead.wait_for(lock, kWaitingEvery) == std::cv_status::no_timeout) continue;
      // Every reader is busy, perhaps in a folder that does not answer:
      // the walk has its folder read for itself.
      if (wanted->state == Folder::State::Announced) break;
      if (wanted->state != Folder::State::Reading) continue;
      lock.unlock();
      goOn = visitor.Waiting();
      lock.lock();
      // EndWalk, called while it waited, left the read-ahead's thread to
      // itself: it may never come back.
      if (s.walk.load() != walk) break;
    }
    s.awaited = nullptr;
    if (!goOn) return {};
    if (wanted->state == Folder::State::Announced) {
      wanted->state = Folder::State::Taken;
      s.byPath.erase(folder);
      lock.unlock();
      return s.ReadForWalk(self, folder, choice, visitor);
    }
    if (wanted->state != Folder::State::Read) {
      // The read-ahead gave it up.
      lock.unlock();
      return s.ReadForWalk(self, folder, choice, visitor);
    }
    wanted->state = Folder::State::Taken;
    s.byPath.erase(folder);
    if (wanted->guess) {
      --s.guessesHeld;
      s.guessBytes -= wanted->record.size();
    } else {
      --s.foldersAhead;
      s.bytesAhead -= wanted->record.size();
      if (wanted->listAhead != nullptr) --*wanted->listAhead;
    }
    read = std::move(wanted);
    s.NoteTaken();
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
  const std::shared_ptr<Shared> self = shared_;
  if (!self->Run(self, r, waiting)) {
    Attributes ended;
    ended.waitEnded = true;
    return ended;
  }
  return r->attributes;
}

std::string ReadAheadFileSystem::CurrentFolder() {
  return shared_->files.CurrentFolder();
}

std::error_code ReadAheadFileSystem::ReadFile(const std::string& path, std::size_t limit,
                                              std::string& contents) {
  return shared_->files.ReadFile(path, limit, contents);
}

std::error_code ReadAheadFileSystem::ReplaceFile(const std::string& path, std::string_view contents,
                                                 std::string& keptCopy) {
  return shared_->files.ReplaceFile(path, contents, keptCopy);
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
  // Guesses that are now announced leave room to guess again.
  if (list.folders.empty()) {
    if (s.readersWaiting != 0) s.workToDo.notify_all();
    return;
  }
  // Without a thread to read ahead, the folders are simply read as the
  // walk asks for them.
  if (!s.StartReadAhead(shared_)) return;
  for (const auto& folder : list.folders) {
    s.byPath.emplace(folder->path, folder);
    folder->listAhead = list.ahead;
  }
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

}  // namespace vorandelix::host
