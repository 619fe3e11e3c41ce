// Reading ahead of a walk: the folders it announced, in the order that keeps
// the walk from waiting, by one reader on a local disk and many on a network
// share, which also guess that the walk goes on into the sub-folders of what
// they read. All of it within the limits of how far ahead it may go.

#include "host/readahead/State.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/readahead/EntryRecord.h"

namespace vorandelix::host {

using readahead::Announced;
using readahead::Folder;
using readahead::Reader;
using readahead::Recorder;
using readahead::Replay;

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

bool ReadAheadFileSystem::Shared::RoomFor(const Announced& list) const {
  // No list may take more than half the room: a long list read far ahead
  // would keep the read-ahead from the folders the walk announces next,
  // those it is about to ask for.
  return foldersAhead < kMaxFoldersAhead && bytesAhead < kMaxBytesAhead &&
         *list.ahead < kMaxFoldersAhead / 2;
}

void ReadAheadFileSystem::Shared::NoteTaken() {
  // Readers that found nothing they may read (the room to read ahead, or
  // to guess, was used up) go on once the walk has taken a few folders: on
  // a local disk waking them for every folder would cost more than it
  // saves. On a share, where every folder waits a round trip for the
  // server, they go on at once.
  if (readersWaiting == 0) return;
  const std::size_t every = walkReaders > kLocalReaders ? 1 : kMaxFoldersAhead / 8;
  if (++takenSinceWake < every) return;
  takenSinceWake = 0;
  workToDo.notify_all();
}

std::shared_ptr<Folder> ReadAheadFileSystem::Shared::NextToRead() {
  if (holdReadAhead) return nullptr;
  // The folder the walk waits for, before anything else and whatever the
  // room: the walk takes it as soon as it is read.
  if (awaited != nullptr && awaited->state == Folder::State::Announced) return awaited;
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
  // Several threads read in the walk's own order, its next folder too: they
  // keep that many folders ahead of it, and the walk finds most of its
  // folders read or being read.
  //
  // One thread leaves the folder the walk asks for next (the first of the
  // last list) to the walk, which would otherwise only wait for it. A
  // short list (the folders of one folder, most often) is read from its
  // end, so that the walk, reading from its start, and the read-ahead meet
  // once in the middle instead of the walk waiting, folder after folder,
  // for the one the read-ahead has just started. A long one is read from
  // its start: its far end would fill the room to read ahead long before
  // the walk got there.
  Announced& soonest = announced.back();
  auto firstOfSoonest = [&]() -> std::shared_ptr<Folder> {
    if (walkReaders > 1) {
      for (std::size_t k = soonest.next; k < soonest.folders.size(); ++k) {
        if (soonest.folders[k]->state == Folder::State::Announced) return soonest.folders[k];
      }
    } else if (soonest.end - soonest.next <= kMaxFoldersAhead / 2) {
      while (soonest.end > soonest.next + 1 &&
             soonest.folders[soonest.end - 1]->state != Folder::State::Announced) {
        --soonest.end;
      }
      if (soonest.end > soonest.next + 1) return soonest.folders[soonest.end - 1];
    } else {
      for (std::size_t k = soonest.next + 1; k < soonest.end; ++k) {
        if (soonest.folders[k]->state == Folder::State::Announced) return soonest.folders[k];
      }
    }
    return nullptr;
  };
  if (RoomFor(soonest)) {
    if (std::shared_ptr<Folder> next = firstOfSoonest()) return next;
  }
  for (auto list = announced.rbegin() + 1; list != announced.rend(); ++list) {
    if (!started(*list) && RoomFor(*list)) return list->folders[list->next];
  }
  return NextGuess();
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

void ReadAheadFileSystem::Shared::Guess(const Folder& folder) {
  // The walk asks for a sub-folder by the path it announced its parent by,
  // the name and a separator; links, mounts and the system's views it takes
  // up later or never.
  class SubFolders : public EntryVisitor {
   public:
    SubFolders(Shared& s, const std::string& parent)
        : s_(s), parent_(parent), separator_(parent.back()) {}

    bool Visit(const FolderEntry& entry) override {
      if (s_.guesses.size() >= kMaxGuessesWaiting) return false;
      if (entry.kind != EntryKind::Folder || entry.throughLink ||
          entry.systemView || entry.mountRoot) {
        return true;
      }
      std::string path = parent_;
      path += entry.name;
      path.push_back(separator_);
      if (s_.byPath.count(path) != 0) return true;
      auto guess = std::make_shared<Folder>(std::move(path), EntryChoice::FilesAndFolders);
      guess->guess = true;
      s_.byPath.emplace(guess->path, guess);
      s_.guesses.push_back(std::move(guess));
      return true;
    }
    bool VisitUnreadable(std::string_view, std::error_code) override {
      return s_.guesses.size() < kMaxGuessesWaiting;
    }

   private:
    Shared& s_;
    const std::string& parent_;
    const char separator_;
  } subFolders(*this, folder.path);
  Replay(folder.record, subFolders);
}

void ReadAheadFileSystem::Shared::UseNetworkReaders(const std::shared_ptr<Shared>& self,
                                                    std::uint64_t walk) {
  if (this->walk.load() != walk || walkReaders == kNetworkReaders) return;
  walkReaders = kNetworkReaders;
  StartReadAhead(self);
  if (readersWaiting != 0) workToDo.notify_all();
}

std::vector<std::string> ReadAheadFileSystem::Shared::MountRoots(const std::string& folder,
                                                                const std::string& record) {
  readahead::MountsNoted noted(folder, nullptr);
  Replay(record, noted);
  return std::move(noted.mounts);
}

void ReadAheadFileSystem::Shared::ReadAhead(std::shared_ptr<Shared> self,
                                            std::shared_ptr<Reader> me) {
  Shared& s = *self;
  std::unique_lock lock(s.mutex);
  // Asks where the folders at `paths` are kept and, on a network share,
  // reads with as many threads as a share wants. Asked here, not by the
  // walk: a hung share may not answer.
  auto askStorage = [&](const std::vector<std::string>& paths, std::uint64_t walk) {
    // Busy while it asks: EndWalk leaves a thread that does not come back.
    const bool wasBusy = me->busy;
    me->busy = true;
    lock.unlock();
    bool network = false;
    for (const std::string& path : paths) {
      if (s.files.StorageOf(path) == Storage::Network) {
        network = true;
        break;
      }
    }
    lock.lock();
    me->busy = wasBusy;
    if (network) s.UseNetworkReaders(self, walk);
  };
  for (;;) {
    std::shared_ptr<Folder> folder;
    while (!s.quit && !me->abandoned && !(s.Wanted(*me) && (folder = s.NextToRead()))) {
      // Nothing more this reader may read: a walk waiting for a batch of
      // folders has all it will get for now.
      if (s.AwaitedReady(true)) s.folderRead.notify_all();
      ++s.readersWaiting;
      s.workToDo.wait(lock);
      --s.readersWaiting;
    }
    if (s.quit || me->abandoned) break;
    folder->state = Folder::State::Reading;
    me->busy = true;
    const std::uint64_t walk = s.walk.load();
    // The walk's first folder read ahead tells where its folders are kept.
    if (!s.storageAsked && s.fixedReaders == 0) {
      s.storageAsked = true;
      askStorage({folder->path}, walk);
    }
    lock.unlock();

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

    lock = readahead::LockSoon(s.mutex);
    me->busy = false;
    std::vector<std::string> mounts;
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
        if (folder->listAhead != nullptr) ++*folder->listAhead;
      }
      if (s.walkReaders > 1 && folder->choice == EntryChoice::FilesAndFolders &&
          !folder->error) {
        s.Guess(*folder);
        if (s.readersWaiting != 0 && !s.guesses.empty()) s.workToDo.notify_all();
      }
      // A share mounted inside a local tree is read as a share.
      if (s.fixedReaders == 0 && s.walkReaders != kNetworkReaders &&
          folder->choice == EntryChoice::FilesAndFolders) {
        mounts = MountRoots(folder->path, folder->record);
      }
    }
    // The walk may wait for this folder and those after it, or for the
    // read-ahead to put its folder down; nobody else is woken.
    if (s.awaited != nullptr) ++s.readWhileAwaited;
    if (s.AwaitedReady(false) || s.holdReadAhead || s.walk.load() != walk) {
      s.folderRead.notify_all();
    }
    if (me->abandoned) break;
    if (!mounts.empty()) {
      askStorage(mounts, walk);
      if (me->abandoned) break;
    }
  }
  --s.running;
  me->ended = true;
  s.threadEnded.notify_all();
}

}  // namespace vorandelix::host
