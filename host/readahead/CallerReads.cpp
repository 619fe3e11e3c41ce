// The reads a caller waits for: the walk's own folders, the folder tree's and
// the folder checks. Each runs on a reader for callers while the caller waits
// with EntryVisitor::Waiting; a reader still waiting in the kernel when the
// caller gives up is abandoned, and later requests get readers of their own.

#include "host/readahead/State.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "host/readahead/EntryRecord.h"

namespace vorandelix::host {

using readahead::kPieceBytes;
using readahead::kPieceRoom;
using readahead::kWaitingEvery;
using readahead::Recorder;
using readahead::Replay;

namespace {

// How long a caller whose read failed waits for the read-ahead to put down
// its folder, to try again: the two may have shared the last descriptor.
constexpr std::chrono::milliseconds kRetryWait{250};

// Whether this thread reads for a caller that waits for it.
thread_local bool readingForTheCaller = false;

}  // namespace

bool ReadAheadFileSystem::ReadingForTheCaller() { return readingForTheCaller; }

void ReadAheadFileSystem::Shared::Execute(Request& r) {
  if (r.kind == Request::Kind::Job) {
    r.job(files);
    return;
  }
  if (r.kind == Request::Kind::Examine) {
    struct NoWaiting : EntryVisitor {
      bool Visit(const FolderEntry&) override { return true; }
    } noWaiting;
    r.attributes = files.ExamineFolder(r.path, noWaiting);
    return;
  }
  Recorder recorder(r.record, nullptr, 0, &r.cancelled);
  recorder.HandOverEvery(kPieceBytes, [this, &r] {
    std::string next;
    {
      const std::lock_guard lock(mutex);
      r.pieces.push_back(std::move(r.record));
      ++r.handedOver;
      if (!r.spare.empty()) {
        next = std::move(r.spare.back());
        r.spare.pop_back();
      }
      requestDone.notify_all();
    }
    next.clear();
    next.reserve(kPieceRoom);
    r.record = std::move(next);
  });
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
    s.requestDone.notify_all();
    if (me->abandoned) break;
  }
  --s.callerThreads;
  --s.running;
  me->ended = true;
  s.threadEnded.notify_all();
}

bool ReadAheadFileSystem::Shared::Queue(const std::shared_ptr<Shared>& self,
                                        const std::shared_ptr<Request>& r) {
  // A reader for every request waiting to start, beside those busy, as long
  // as the bound allows; past it the request waits for one to come back.
  const auto idle = static_cast<std::size_t>(std::count_if(
      forCallers.begin(), forCallers.end(),
      [](const std::shared_ptr<Reader>& reader) { return !reader->busy; }));
  if (idle <= requests.size() && callerThreads < kMaxCallerReaders) {
    std::shared_ptr<Reader> reader;
    if (Start(reader, true, self)) {
      ++callerThreads;
      forCallers.push_back(std::move(reader));
    } else if (callerThreads == 0) {
      return false;
    }
  }
  requests.push_back(r);
  requestReady.notify_all();
  return true;
}

bool ReadAheadFileSystem::Shared::Run(std::shared_ptr<Shared> self,
                                      const std::shared_ptr<Request>& r,
                                      EntryVisitor& waiting,
                                      const std::function<bool(const std::string&)>& piece) {
  std::unique_lock lock(mutex);
  if (!Queue(self, r)) {
    lock.unlock();
    Execute(*r);
    return true;
  }
  std::vector<std::string> pieces;
  auto waitingDue = std::chrono::steady_clock::now() + kWaitingEvery;
  while (!r->done) {
    // Called on time however the entries come, so that a large folder
    // handed over piece after piece keeps the caller's windows alive too.
    if (std::chrono::steady_clock::now() >= waitingDue) {
      lock.unlock();
      const bool goOn = waiting.Waiting();
      lock.lock();
      waitingDue = std::chrono::steady_clock::now() + kWaitingEvery;
      if (!goOn && !r->done) {
        GiveUp(r);
        return false;
      }
      continue;
    }
    if (piece != nullptr && !r->pieces.empty()) {
      pieces.swap(r->pieces);
      lock.unlock();
      bool goOn = true;
      for (const std::string& p : pieces) {
        if (goOn) goOn = piece(p);
      }
      // Two spare pieces keep the reader going while one is handed over;
      // the others are freed here, before the lock is taken.
      if (pieces.size() > 2) pieces.resize(2);
      lock.lock();
      for (std::string& p : pieces) {
        if (r->spare.size() < 2) r->spare.push_back(std::move(p));
      }
      pieces.clear();
      if (!goOn) {
        // The caller has what it wanted: nothing more goes to it.
        if (!r->done) GiveUp(r);
        return false;
      }
      continue;
    }
    requestDone.wait_until(lock, waitingDue);
  }
  if (r->threw) throw std::bad_alloc();
  return true;
}

void ReadAheadFileSystem::Shared::GiveUp(const std::shared_ptr<Request>& r) {
  // The thread may be waiting in the kernel for good: it is left to
  // itself, and later requests get threads of their own.
  r->cancelled = true;
  std::erase(requests, r);
  if (r->reader != nullptr) {
    r->reader->abandoned = true;
    std::erase(forCallers, r->reader);
  }
}

std::error_code ReadAheadFileSystem::Shared::ReadForWalk(
    std::shared_ptr<Shared> self, const std::string& folder,
    EntryChoice choice, EntryVisitor& visitor) {
  // The entries go to the visitor, and the mounts among them are noted on
  // the way, in one pass.
  readahead::MountsNoted noting(folder, &visitor);
  // The pieces of a large folder go to the caller as they come; false
  // when the visitor ended the enumeration.
  auto handOver = [&](const std::string& piece) { return Replay(piece, noting); };
  auto r = std::make_shared<Request>(Request::Kind::Entries, folder, choice);
  if (!Run(self, r, visitor, handOver)) return {};
  if (r->error && r->record.empty() && r->handedOver == 0) {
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
        if (Run(self, again, visitor, handOver)) r = std::move(again);
      }
      lock.lock();
      holdReadAhead = false;
      if (readersWaiting != 0) workToDo.notify_all();
    }
  }
  // What the reader handed over once the caller stopped waiting (or that
  // the caller read itself), then the rest.
  std::vector<std::string> pieces;
  {
    const std::lock_guard lock(mutex);
    pieces.swap(r->pieces);
  }
  for (const std::string& piece : pieces) {
    if (!handOver(piece)) return {};
  }
  if (!handOver(r->record)) return {};
  if (choice == EntryChoice::FilesAndFolders) AskStorageOfMounts(self, std::move(noting.mounts));
  return r->error;
}

void ReadAheadFileSystem::Shared::AskStorageOfMounts(const std::shared_ptr<Shared>& self,
                                                     std::vector<std::string> mounts) {
  if (mounts.empty()) return;
  std::unique_lock lock(mutex);
  if (fixedReaders != 0 || walkReaders == kNetworkReaders) return;
  // Asked on a reader, as a share that does not answer may never say; the
  // walk goes on meanwhile.
  auto ask = std::make_shared<Request>(Request::Kind::Job, std::string(),
                                       EntryChoice::FilesAndFolders);
  ask->job = [self, mounts = std::move(mounts), walk = walk.load()](FileSystem& files) {
    for (const std::string& path : mounts) {
      if (files.StorageOf(path) != Storage::Network) continue;
      const std::lock_guard relock(self->mutex);
      self->UseNetworkReaders(self, walk);
      return;
    }
  };
  Queue(self, ask);
}

void ReadAheadFileSystem::Submit(std::function<void(FileSystem&)> job) {
  auto r = std::make_shared<readahead::Request>(readahead::Request::Kind::Job, std::string(),
                                     EntryChoice::Files);
  r->job = std::move(job);
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  if (s.quit || !s.Queue(shared_, r)) {
    lock.unlock();
    r->job(s.files);
  }
}

}  // namespace vorandelix::host
