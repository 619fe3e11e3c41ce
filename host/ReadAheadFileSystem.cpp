#include "host/ReadAheadFileSystem.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace vorandelix::host {

namespace {

// What an enumeration handed over, entry after entry, in one buffer: a tag,
// the name's length and the name; a folder adds its identity and what
// kind of folder it is, an unreadable entry the reason. Most entries are
// files, and a file takes five bytes besides its name.
enum Tag : char { kFile, kFolder, kUnreadable };
enum Flag : char { kThroughLink = 1, kSystemView = 2 };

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

}  // namespace

struct ReadAheadFileSystem::Folder {
  enum class State {
    Announced,  // nobody has started it
    Reading,    // the thread is reading it
    Read,       // the thread has read it: `record` and `error` are set
    Taken,      // the walk has it, or reads it itself
  };

  Folder(std::string p, EntryChoice c) : path(std::move(p)), choice(c) {}

  const std::string path;
  const EntryChoice choice;
  State state = State::Announced;
  // Read on a guess, not announced by the walk (yet).
  bool guess = false;
  std::string record;
  IoError error;
};

// Keeps what an enumeration hands over, until the walk it is for ends.
class ReadAheadFileSystem::Recorder : public EntryVisitor {
 public:
  Recorder(std::string& record, const std::atomic<std::uint64_t>& walk,
           std::uint64_t forWalk)
      : record_(record), walk_(walk), forWalk_(forWalk) {}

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
                                          (entry.systemView ? kSystemView : 0)));
    }
    return Wanted();
  }
  bool VisitUnreadable(std::string_view name,
                       const std::string& reason) override {
    record_.push_back(kUnreadable);
    PutText(record_, name);
    PutText(record_, reason);
    return Wanted();
  }

 private:
  bool Wanted() const {
    return walk_.load(std::memory_order_relaxed) == forWalk_;
  }

  std::string& record_;
  const std::atomic<std::uint64_t>& walk_;
  const std::uint64_t forWalk_;
};

ReadAheadFileSystem::ReadAheadFileSystem(FileSystem& files, std::size_t readers)
    : files_(files), fixedReaders_(readers) {}

ReadAheadFileSystem::ReadAheadFileSystem(std::unique_ptr<FileSystem> files,
                                         std::size_t readers)
    : owned_(std::move(files)), files_(*owned_), fixedReaders_(readers) {}

ReadAheadFileSystem::~ReadAheadFileSystem() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
    ++walk_;
  }
  workToDo_.notify_all();
  for (std::thread& reader : readers_) reader.join();
}

IoError ReadAheadFileSystem::Enumerate(const std::string& folder,
                                       EntryChoice choice,
                                       EntryVisitor& visitor) {
  std::shared_ptr<Folder> read;
  {
    std::unique_lock lock(mutex_);
    const auto found = byPath_.find(folder);
    if (found == byPath_.end() || found->second->choice != choice) {
      lock.unlock();
      return files_.Enumerate(folder, choice, visitor);
    }
    std::shared_ptr<Folder> wanted = found->second;
    if (wanted->state != Folder::State::Reading &&
        wanted->state != Folder::State::Read) {
      // Not started: the walk reads it, as it would without read-ahead, and
      // the thread passes it by.
      wanted->state = Folder::State::Taken;
      byPath_.erase(found);
      lock.unlock();
      return files_.Enumerate(folder, choice, visitor);
    }
    while (wanted->state == Folder::State::Reading) {
      walkWaits_ = true;
      const std::cv_status status =
          folderRead_.wait_for(lock, std::chrono::milliseconds(20));
      walkWaits_ = false;
      if (status == std::cv_status::timeout &&
          wanted->state == Folder::State::Reading) {
        lock.unlock();
        const bool goOn = visitor.Waiting();
        lock.lock();
        if (!goOn) return {};
      }
    }
    if (wanted->state != Folder::State::Read) {
      // The thread gave it up.
      lock.unlock();
      return files_.Enumerate(folder, choice, visitor);
    }
    wanted->state = Folder::State::Taken;
    byPath_.erase(folder);
    if (wanted->guess) {
      --guessesHeld_;
      guessBytes_ -= wanted->record.size();
    } else {
      --foldersAhead_;
      bytesAhead_ -= wanted->record.size();
    }
    read = std::move(wanted);
    // The thread, stopped at its limit, goes on once the walk has taken half
    // of what it read: waking it for every folder would cost more than it
    // saves.
    if (readersWaiting_ != 0 && foldersAhead_ <= kMaxFoldersAhead / 2 &&
        bytesAhead_ <= kMaxBytesAhead / 2) {
      workToDo_.notify_all();
    }
  }

  const std::string& record = read->record;
  for (std::size_t at = 0; at < record.size();) {
    const char tag = record[at++];
    FolderEntry entry;
    entry.name = TakeText(record, at);
    if (tag == kUnreadable) {
      const std::string reason(TakeText(record, at));
      if (!visitor.VisitUnreadable(entry.name, reason)) return {};
      continue;
    }
    if (tag == kFolder) {
      entry.kind = EntryKind::Folder;
      entry.id.device = Take<std::uint64_t>(record, at);
      entry.id.inode = Take<std::uint64_t>(record, at);
      const char flags = record[at++];
      entry.throughLink = (flags & kThroughLink) != 0;
      entry.systemView = (flags & kSystemView) != 0;
    }
    if (!visitor.Visit(entry)) return {};
  }
  return read->error;
}

Attributes ReadAheadFileSystem::QueryAttributes(const std::string& path) {
  return files_.QueryAttributes(path);
}

std::string ReadAheadFileSystem::CurrentFolder() {
  return files_.CurrentFolder();
}

IoError ReadAheadFileSystem::ReplaceFile(const std::string& path,
                                         std::string_view contents) {
  return files_.ReplaceFile(path, contents);
}

void ReadAheadFileSystem::ExpectFolders(std::vector<std::string> folders,
                                        EntryChoice choice) {
  if (folders.empty()) return;
  // Asked once a walk, outside the lock: on a share the question itself
  // waits for the server.
  if (!walkSized_) {
    walkSized_ = true;
    walkReaders_ = fixedReaders_ != 0 ? fixedReaders_
                   : files_.StorageOf(folders.front()) == Storage::Network
                       ? kNetworkReaders
                       : kLocalReaders;
  }
  {
    const std::lock_guard lock(mutex_);
    Announced list;
    list.folders.reserve(folders.size());
    for (std::string& path : folders) {
      const auto known = byPath_.find(path);
      if (known != byPath_.end()) {
        // Announced before, or guessed: a guess is one no longer, and one
        // not yet started is read in the walk's order.
        Folder& guessed = *known->second;
        if (guessed.guess && guessed.choice == choice) {
          guessed.guess = false;
          if (guessed.state == Folder::State::Announced) {
            list.folders.push_back(known->second);
          } else {
            --guessesHeld_;
            if (guessed.state == Folder::State::Read) {
              guessBytes_ -= guessed.record.size();
              ++foldersAhead_;
              bytesAhead_ += guessed.record.size();
            }
          }
        }
        continue;
      }
      auto folder = std::make_shared<Folder>(std::move(path), choice);
      byPath_.emplace(folder->path, folder);
      list.folders.push_back(std::move(folder));
    }
    if (list.folders.empty()) return;
    list.end = list.folders.size();
    const std::size_t added = list.folders.size();
    announced_.push_back(std::move(list));
    StartReaders(walkReaders_);
    if (readersWaiting_ == 1 || (readersWaiting_ != 0 && added == 1)) {
      workToDo_.notify_one();
    } else if (readersWaiting_ != 0) {
      workToDo_.notify_all();
    }
  }
}

std::size_t ReadAheadFileSystem::ReaderCount() {
  const std::lock_guard lock(mutex_);
  return readers_.size();
}

void ReadAheadFileSystem::StartReaders(std::size_t wanted) {
  while (readers_.size() < wanted) readers_.emplace_back([this] { ReadAhead(); });
}

void ReadAheadFileSystem::EndWalk() {
  walkSized_ = false;
  const std::lock_guard lock(mutex_);
  ++walk_;
  announced_.clear();
  byPath_.clear();
  foldersAhead_ = 0;
  bytesAhead_ = 0;
  guesses_.clear();
  guessesHeld_ = 0;
  guessBytes_ = 0;
}

void ReadAheadFileSystem::Guess(const Folder& folder) {
  // The walk asks for a sub-folder by the path it announced its parent by,
  // the name and a separator; links and the system's views it takes up
  // later or never.
  const char separator = folder.path.back();
  const std::string& record = folder.record;
  for (std::size_t at = 0; at < record.size();) {
    if (guesses_.size() >= kMaxGuessesWaiting) return;
    const char tag = record[at++];
    const std::string_view name = TakeText(record, at);
    if (tag == kUnreadable) {
      TakeText(record, at);
      continue;
    }
    if (tag != kFolder) continue;
    at += 2 * sizeof(std::uint64_t);
    const char flags = record[at++];
    if ((flags & (kThroughLink | kSystemView)) != 0) continue;
    std::string path = folder.path;
    path += name;
    path.push_back(separator);
    if (byPath_.count(path) != 0) continue;
    auto guess = std::make_shared<Folder>(std::move(path), EntryChoice::FilesAndFolders);
    guess->guess = true;
    byPath_.emplace(guess->path, guess);
    guesses_.push_back(std::move(guess));
  }
}

bool ReadAheadFileSystem::Full() const {
  return foldersAhead_ >= kMaxFoldersAhead || bytesAhead_ >= kMaxBytesAhead;
}

std::shared_ptr<ReadAheadFileSystem::Folder> ReadAheadFileSystem::NextToRead() {
  if (Full()) return nullptr;
  // Lists whose folders have all been started are done with for good.
  auto started = [](Announced& list) {
    while (list.next < list.folders.size() &&
           list.folders[list.next]->state != Folder::State::Announced) {
      ++list.next;
    }
    return list.next == list.folders.size();
  };
  while (!announced_.empty() && started(announced_.back())) announced_.pop_back();
  if (announced_.empty()) return NextGuess();
  // The folder the walk asks for next is the first of the last list: it is
  // left to the walk, which would otherwise only wait for the thread. A
  // short list (the folders of one folder, most often) is read from its end,
  // so that the walk, reading from its start, and the thread meet once in
  // the middle instead of the walk waiting, folder after folder, for the
  // one the thread has just started. A long one is read from its start: its
  // far end would fill the thread's room long before the walk got there.
  //
  // Several readers (a network share) read in the walk's own order, its next
  // folder too: the walk would wait as long reading it itself as waiting for
  // a reader, and the readers then keep that many folders ahead of it.
  Announced& soonest = announced_.back();
  if (readers_.size() > 1) {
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
  for (auto list = announced_.rbegin() + 1; list != announced_.rend(); ++list) {
    if (!started(*list)) return list->folders[list->next];
  }
  return NextGuess();
}

std::shared_ptr<ReadAheadFileSystem::Folder> ReadAheadFileSystem::NextGuess() {
  if (guessesHeld_ >= kMaxGuessesHeld || guessBytes_ >= kMaxBytesAhead / 2) {
    return nullptr;
  }
  while (!guesses_.empty()) {
    std::shared_ptr<Folder> next = std::move(guesses_.front());
    guesses_.pop_front();
    // The walk may have taken it, or announced it: it is read as announced.
    if (next->guess && next->state == Folder::State::Announced) {
      ++guessesHeld_;
      return next;
    }
  }
  return nullptr;
}

void ReadAheadFileSystem::ReadAhead() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Folder> folder;
    while (!quit_ && !(folder = NextToRead())) {
      ++readersWaiting_;
      workToDo_.wait(lock);
      --readersWaiting_;
    }
    if (quit_) return;
    folder->state = Folder::State::Reading;
    const std::uint64_t walk = walk_.load();
    lock.unlock();

    IoError error;
    bool recorded = true;
    try {
      Recorder recorder(folder->record, walk_, walk);
      error = files_.Enumerate(folder->path, folder->choice, recorder);
    } catch (...) {
      // Out of memory, say: the walk reads the folder itself, and meets the
      // trouble where it can report it.
      recorded = false;
    }

    lock.lock();
    if (walk_.load() != walk) {
      // The walk has ended, and what was read for it is dropped. A walk
      // that was waiting for this folder meanwhile (EndWalk called from its
      // Waiting) reads it itself rather than wait for ever.
      folder->state = Folder::State::Taken;
      if (walkWaits_) folderRead_.notify_all();
      continue;
    }
    if (!recorded) {
      folder->record.clear();
      folder->state = Folder::State::Taken;
      byPath_.erase(folder->path);
      if (folder->guess) --guessesHeld_;
    } else {
      folder->error = std::move(error);
      folder->state = Folder::State::Read;
      if (folder->guess) {
        guessBytes_ += folder->record.size();
      } else {
        ++foldersAhead_;
        bytesAhead_ += folder->record.size();
      }
      if (readers_.size() > 1 && folder->choice == EntryChoice::FilesAndFolders &&
          !folder->error) {
        Guess(*folder);
        if (readersWaiting_ != 0 && !guesses_.empty()) workToDo_.notify_all();
      }
    }
    if (walkWaits_) folderRead_.notify_all();
  }
}

}  // namespace vorandelix::host
