#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "host/ReadAheadFileSystem.h"

namespace vorandelix::testing {
namespace {

using host::EntryChoice;
using host::ReadAheadFileSystem;

constexpr auto kBoth = EntryChoice::FilesAndFolders;

// One entry of a folder held in memory.
struct FakeEntry {
  enum Kind { File, Folder, Unreadable };
  Kind kind = File;
  std::string name;
  host::FolderId id;  // folders
  bool throughLink = false;
  bool systemView = false;
  std::error_code error;  // unreadable entries
};

FakeEntry FileEntry(std::string name) {
  FakeEntry e;
  e.name = std::move(name);
  return e;
}
FakeEntry FolderEntry(std::string name, host::FolderId id, bool throughLink = false,
                      bool systemView = false) {
  FakeEntry e;
  e.kind = FakeEntry::Folder;
  e.name = std::move(name);
  e.id = id;
  e.throughLink = throughLink;
  e.systemView = systemView;
  return e;
}
FakeEntry UnreadableEntry(std::string name, std::error_code error) {
  FakeEntry e;
  e.kind = FakeEntry::Unreadable;
  e.name = std::move(name);
  e.error = error;
  return e;
}

struct FakeFolder {
  std::vector<FakeEntry> entries;
  std::error_code error;  // returned after the entries
};

// A file system in memory that records every enumeration (which folder, on
// which thread, how far it got) and can hold one before a chosen entry until
// the test opens the gate, or throw there. The test waits for what the
// read-ahead thread does through it, never for a time.
class GatedFileSystem : public host::FileSystem {
 public:
  struct Read {
    std::string folder;
    EntryChoice choice;
    bool byWalk;              // for the walk, which waited for it
    std::size_t handed = 0;   // entries handed to the visitor
    bool endedEarly = false;  // the visitor returned false
    bool threw = false;
    bool done = false;
  };

  explicit GatedFileSystem(std::map<std::string, FakeFolder> folders)
      : folders_(std::move(folders)) {}

  // The next enumeration of `folder` stops before entry `at` until Open.
  void Hold(const std::string& folder, std::size_t at = 0) {
    const std::lock_guard lock(mutex_);
    gates_[folder] = {at};
  }
  void Open(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    gates_[folder].open = true;
    changed_.notify_all();
  }
  // The next enumeration of `folder` throws std::bad_alloc before entry `at`.
  void ThrowIn(const std::string& folder, std::size_t at) {
    const std::lock_guard lock(mutex_);
    throws_[folder] = at;
  }

  // Waits until `ready` holds; false when it never does, so that a fault
  // fails the test instead of hanging it.
  bool WaitFor(const std::function<bool()>& ready) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), ready);
  }
  bool WaitUntilHeld(const std::string& folder) {
    return WaitFor([&] {
      const auto gate = gates_.find(folder);
      return gate != gates_.end() && gate->second.held;
    });
  }
  // Waits until the read-ahead thread has finished a read of each folder.
  bool WaitUntilReadAhead(const std::vector<std::string>& wanted) {
    return WaitFor([&] {
      for (const std::string& folder : wanted) {
        if (std::none_of(reads_.begin(), reads_.end(), [&](const Read& r) {
              return r.folder == folder && !r.byWalk && r.done;
            })) {
          return false;
        }
      }
      return true;
    });
  }
  // Locked accessors for use inside a WaitFor condition.
  const std::vector<Read>& ReadsLocked() const { return reads_; }
  std::size_t HeldLocked() const {
    return static_cast<std::size_t>(std::count_if(
        gates_.begin(), gates_.end(), [](const auto& gate) { return gate.second.held; }));
  }

  // What StorageOf says of every folder; set before the first read.
  host::Storage storage = host::Storage::Local;

  std::vector<Read> Reads() {
    const std::lock_guard lock(mutex_);
    return reads_;
  }
  std::vector<Read> ReadsOf(const std::string& folder) {
    std::vector<Read> reads = Reads();
    std::erase_if(reads, [&](const Read& r) { return r.folder != folder; });
    return reads;
  }
  // The folders the read-ahead thread read, in order.
  std::vector<std::string> ReadAhead() {
    std::vector<std::string> folders;
    for (const Read& r : Reads()) {
      if (!r.byWalk) folders.push_back(r.folder);
    }
    return folders;
  }

  std::error_code Enumerate(const std::string& folder, EntryChoice choice,
                          host::EntryVisitor& visitor) override {
    std::unique_lock lock(mutex_);
    const std::size_t read = reads_.size();
    reads_.push_back({folder, choice,
                      std::this_thread::get_id() == walk_ ||
                          ReadAheadFileSystem::ReadingForTheCaller()});
    changed_.notify_all();
    const auto found = folders_.find(folder);
    if (found == folders_.end()) {
      reads_[read].done = true;
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    const std::vector<FakeEntry>& entries = found->second.entries;
    for (std::size_t k = 0;; ++k) {
      // A gate holds the first read that reaches it; another read of the
      // same folder meanwhile passes, and only the holder removes it.
      if (const auto gate = gates_.find(folder);
          gate != gates_.end() && gate->second.at == k && !gate->second.held) {
        gate->second.held = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return gate->second.open; });
        gates_.erase(gate);
      }
      if (const auto fault = throws_.find(folder);
          fault != throws_.end() && fault->second == k) {
        throws_.erase(fault);
        reads_[read].threw = reads_[read].done = true;
        changed_.notify_all();
        throw std::bad_alloc();
      }
      if (k == entries.size()) break;
      const FakeEntry& e = entries[k];
      if (e.kind == FakeEntry::Folder && choice == EntryChoice::Files) continue;
      lock.unlock();
      bool goOn = true;
      if (e.kind == FakeEntry::Unreadable) {
        goOn = visitor.VisitUnreadable(e.name, e.error);
      } else {
        host::FolderEntry entry;
        entry.name = e.name;
        entry.kind = e.kind == FakeEntry::File ? host::EntryKind::File
                                               : host::EntryKind::Folder;
        entry.id = e.id;
        entry.throughLink = e.throughLink;
        entry.systemView = e.systemView;
        goOn = visitor.Visit(entry);
      }
      lock.lock();
      ++reads_[read].handed;
      if (!goOn) {
        reads_[read].endedEarly = reads_[read].done = true;
        changed_.notify_all();
        return {};
      }
    }
    reads_[read].done = true;
    changed_.notify_all();
    return found->second.error;
  }
  host::Attributes QueryAttributes(const std::string&) override { return {}; }
  host::Storage StorageOf(const std::string&) override { return storage; }
  std::string CurrentFolder() override { return "/"; }
  std::error_code ReplaceFile(const std::string&, std::string_view) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }

 private:
  struct Gate {
    std::size_t at = 0;
    bool held = false;
    bool open = false;
  };
  const std::map<std::string, FakeFolder> folders_;
  const std::thread::id walk_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Gate> gates_;
  std::map<std::string, std::size_t> throws_;
  std::vector<Read> reads_;
};

// Writes down what an enumeration hands over, in words, and the error it
// ends with.
class Collect : public host::EntryVisitor {
 public:
  std::string text;
  int handed = 0;
  int stopAfter = -1;  // entries handed over before it returns false
  int waits = 0;
  std::function<bool(Collect&)> onWaiting;

  bool Visit(const host::FolderEntry& e) override {
    text += e.kind == host::EntryKind::File ? "file " : "folder ";
    text += e.name;
    if (e.kind == host::EntryKind::Folder) {
      text += " " + std::to_string(e.id.device) + ":" + std::to_string(e.id.inode);
      if (e.throughLink) text += " link";
      if (e.systemView) text += " system";
    }
    text += "\n";
    return ++handed != stopAfter;
  }
  bool VisitUnreadable(std::string_view name, std::error_code error) override {
    text += "unreadable " + std::string(name) + ": " + error.message() + "\n";
    return ++handed != stopAfter;
  }
  bool Waiting() override {
    ++waits;
    return onWaiting ? onWaiting(*this) : true;
  }
  void End(const std::error_code& error) {
    if (error) text += "error: " + error.message() + "\n";
  }
};

std::string EnumerateText(host::FileSystem& files, const std::string& folder,
                          EntryChoice choice = kBoth, int stopAfter = -1) {
  Collect collect;
  collect.stopAfter = stopAfter;
  collect.End(files.Enumerate(folder, choice, collect));
  return collect.text;
}

FakeFolder Files(std::initializer_list<const char*> names) {
  FakeFolder folder;
  for (const char* name : names) folder.entries.push_back(FileEntry(name));
  return folder;
}

// Each folder of `names` with three plain files.
std::map<std::string, FakeFolder> Plain(std::initializer_list<const char*> names) {
  std::map<std::string, FakeFolder> folders;
  for (const char* name : names) folders[name] = Files({"1.jpg", "2.jpg", "3.jpg"});
  return folders;
}

TEST(ReadAhead, HandsOverWhatTheFileSystemHandsOverInItsOrder) {
  FakeFolder mixed;
  mixed.entries = {
      FileEntry("z.jpg"),
      FolderEntry("sub", {7, 42}),
      UnreadableEntry("loop.jpg", std::make_error_code(std::errc::too_many_symbolic_link_levels)),
      FolderEntry("proc", {3, 1}, true, true),
      FileEntry("Ölbild über.JPG"),
      FolderEntry("link", {7, 9}, true),
      FileEntry(std::string(300, 'n') + ".jpg"),
      FileEntry("a.jpg"),
  };
  FakeFolder failing = mixed;
  failing.entries.resize(3);
  failing.error = std::make_error_code(std::errc::io_error);
  struct {
    const char* what;
    FakeFolder folder;
  } cases[] = {
      {"files, folders and unreadable entries", mixed},
      {"entries, then an error", failing},
      {"empty", {}},
      {"cannot be read at all", {{}, std::make_error_code(std::errc::permission_denied)}},
  };
  for (const auto& c : cases) {
    // Handed over whole, and cut short by the visitor at the first entry and
    // at an unreadable one.
    for (const int stopAfter : {-1, 1, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", stop after " + std::to_string(stopAfter));
      const std::map<std::string, FakeFolder> folders = {{"A/", {}}, {"B/", c.folder}};
      GatedFileSystem direct(folders);
      GatedFileSystem gated(folders);
      ReadAheadFileSystem files(gated);
      files.ExpectFolders({"A/", "B/"}, kBoth);
      ASSERT_TRUE(gated.WaitUntilReadAhead({"B/"}));
      EXPECT_EQ(EnumerateText(files, "A/"), "");
      EXPECT_EQ(EnumerateText(files, "B/", kBoth, stopAfter),
                EnumerateText(direct, "B/", kBoth, stopAfter));
      // Read once, by the thread, and whole whatever the walk then took. A
      // folder that could not be read at all is read again for the walk:
      // the failure may have been the read-ahead's own (the last file
      // descriptor the process may open was the walk's).
      const bool failedWhole = c.folder.error && c.folder.entries.empty();
      const auto reads = gated.ReadsOf("B/");
      ASSERT_EQ(reads.size(), failedWhole ? 2u : 1u);
      EXPECT_FALSE(reads[0].byWalk);
      EXPECT_FALSE(reads[0].endedEarly);
      if (failedWhole) {
        EXPECT_TRUE(reads[1].byWalk);
      }
    }
  }
}

TEST(ReadAhead, WaitsForAFolderTheThreadIsReadingAndHandsItOverWhole) {
  GatedFileSystem gated({{"A/", {}}, {"B/", Files({"1", "2", "3", "4", "5", "6"})}});
  ReadAheadFileSystem files(gated);
  gated.Hold("B/", 3);  // half-way through
  files.ExpectFolders({"A/", "B/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilHeld("B/"));

  Collect collect;
  int handedWhileHeld = -1;
  collect.onWaiting = [&](Collect& c) {
    if (c.waits == 1) {
      handedWhileHeld = c.handed;
      gated.Open("B/");
    }
    return true;
  };
  collect.End(files.Enumerate("B/", kBoth, collect));
  EXPECT_EQ(handedWhileHeld, 0);  // nothing before the folder is read whole
  EXPECT_GE(collect.waits, 1);
  EXPECT_EQ(collect.text, "file 1\nfile 2\nfile 3\nfile 4\nfile 5\nfile 6\n");
  const auto reads = gated.ReadsOf("B/");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_FALSE(reads[0].byWalk);
}

TEST(ReadAhead, WaitingThatReturnsFalseEndsTheEnumeration) {
  GatedFileSystem gated({{"A/", {}}, {"B/", Files({"1", "2"})}});
  ReadAheadFileSystem files(gated);
  gated.Hold("B/");
  files.ExpectFolders({"A/", "B/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilHeld("B/"));

  Collect stopped;
  stopped.onWaiting = [](Collect&) { return false; };
  const std::error_code error = files.Enumerate("B/", kBoth, stopped);
  EXPECT_FALSE(error);
  EXPECT_EQ(stopped.waits, 1);
  EXPECT_EQ(stopped.text, "");

  // The folder read ahead is still there for the walk.
  gated.Open("B/");
  EXPECT_EQ(EnumerateText(files, "B/"), "file 1\nfile 2\n");
  EXPECT_EQ(gated.ReadsOf("B/").size(), 1u);
}

TEST(ReadAhead, NoFolderIsReadTwice) {
  GatedFileSystem gated(Plain({"A/", "B/", "C/"}));
  {
    ReadAheadFileSystem files(gated);
    gated.Hold("B/");
    // A short list is read from its end: B first.
    files.ExpectFolders({"A/", "C/", "B/"}, kBoth);
    ASSERT_TRUE(gated.WaitUntilHeld("B/"));
    // C has not been started: the walk reads it, and the thread passes it by.
    EXPECT_EQ(EnumerateText(files, "C/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
    gated.Open("B/");
    EnumerateText(files, "A/");
    EXPECT_EQ(EnumerateText(files, "B/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
  }  // the thread has ended: every read it made is counted
  for (const auto& [folder, byWalk] :
       {std::pair{"A/", true}, std::pair{"B/", false}, std::pair{"C/", true}}) {
    SCOPED_TRACE(folder);
    const auto reads = gated.ReadsOf(folder);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].byWalk, byWalk);
  }
}

TEST(ReadAhead, LeavesTheNextFolderToTheWalkAndReadsTheNewestListFirst) {
  GatedFileSystem gated(Plain({"A/", "B/", "C/", "A/1/", "A/2/", "A/3/"}));
  {
    ReadAheadFileSystem files(gated);
    gated.Hold("C/");
    files.ExpectFolders({"A/", "B/", "C/"}, kBoth);
    ASSERT_TRUE(gated.WaitUntilHeld("C/"));
    // The walk enters A and announces its sub-folders while C is read.
    EnumerateText(files, "A/");
    files.ExpectFolders({"A/1/", "A/2/", "A/3/"}, kBoth);
    gated.Open("C/");
    ASSERT_TRUE(gated.WaitUntilReadAhead({"B/"}));
    for (const char* folder : {"A/1/", "A/2/", "A/3/", "B/", "C/"}) {
      EnumerateText(files, folder);
    }
  }
  // A short list from its end, so that the walk, from its start, meets the
  // thread once; the list below from its start, the walk's next first.
  EXPECT_THAT(gated.ReadAhead(), ::testing::ElementsAreArray({"C/", "A/3/", "A/2/", "B/"}));
  // The folders the walk asked for next were read by the walk, once.
  for (const char* folder : {"A/", "A/1/"}) {
    SCOPED_TRACE(folder);
    const auto reads = gated.ReadsOf(folder);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads[0].byWalk);
  }
}

// A long list (the folders of a folder of many) is read from its start: its
// far end would take up all the room to read ahead long before the walk got
// there.
TEST(ReadAhead, ReadsALongListFromItsStart) {
  std::vector<std::string> many;
  std::map<std::string, FakeFolder> folders;
  for (int k = 0; k < 100; ++k) {
    many.push_back("F" + std::to_string(k) + "/");
    folders[many.back()] = Files({"1.jpg"});
  }
  GatedFileSystem gated(folders);
  ReadAheadFileSystem files(gated);
  gated.Hold("F1/");
  files.ExpectFolders(many, kBoth);
  // F0 is the walk's; the thread starts on the one after it.
  ASSERT_TRUE(gated.WaitUntilHeld("F1/"));
  EXPECT_THAT(gated.ReadAhead(), ::testing::ElementsAreArray({"F1/"}));
  gated.Open("F1/");
}

TEST(ReadAhead, EndWalkStopsTheThreadAtOnceAndDropsWhatItRead) {
  std::map<std::string, FakeFolder> folders = Plain({"A/", "B/", "X/", "Y/"});
  folders["C/"] = Files({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  GatedFileSystem gated(folders);
  ReadAheadFileSystem files(gated);
  gated.Hold("C/", 3);
  files.ExpectFolders({"A/", "C/", "B/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilHeld("C/"));  // B is read, C in part
  files.EndWalk();
  gated.Open("C/");
  ASSERT_TRUE(gated.WaitUntilReadAhead({"C/"}));
  const auto stopped = gated.ReadsOf("C/");
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_TRUE(stopped[0].endedEarly);
  EXPECT_EQ(stopped[0].handed, 4u);  // the first entry after EndWalk ends it

  // What was read for the ended walk is read afresh, by the walk.
  EXPECT_EQ(EnumerateText(files, "B/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
  EXPECT_EQ(EnumerateText(files, "C/"),
            "file 0\nfile 1\nfile 2\nfile 3\nfile 4\nfile 5\nfile 6\nfile 7\n"
            "file 8\nfile 9\n");
  for (const char* folder : {"B/", "C/"}) {
    const auto reads = gated.ReadsOf(folder);
    ASSERT_EQ(reads.size(), 2u) << folder;
    EXPECT_TRUE(reads[1].byWalk) << folder;
  }

  // The next walk is read ahead as the first was.
  files.ExpectFolders({"X/", "Y/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilReadAhead({"Y/"}));
  EXPECT_EQ(EnumerateText(files, "Y/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
  EXPECT_EQ(gated.ReadsOf("Y/").size(), 1u);
}

TEST(ReadAhead, EndWalkWhileTheWalkWaitsForAFolder) {
  GatedFileSystem gated({{"A/", {}}, {"B/", Files({"1", "2"})}});
  ReadAheadFileSystem files(gated);
  gated.Hold("B/", 1);
  files.ExpectFolders({"A/", "B/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilHeld("B/"));
  Collect collect;
  int waitsAfterDropped = 0;
  collect.onWaiting = [&](Collect& c) {
    if (c.waits == 1) {
      files.EndWalk();
      gated.Open("B/");
      return true;
    }
    // Once the thread has left the folder, a few seconds more mean it will
    // never be handed over.
    if (gated.ReadsOf("B/")[0].done) ++waitsAfterDropped;
    return waitsAfterDropped < 250;
  };
  collect.End(files.Enumerate("B/", kBoth, collect));
  // Used to wait for ever for a folder the thread had dropped.
  EXPECT_LT(waitsAfterDropped, 250);
  EXPECT_EQ(collect.text, "file 1\nfile 2\n");
  // The walk no longer waits for the thread, which may never come back
  // from a hung file system: it has the folder read for itself at once.
  ASSERT_TRUE(gated.WaitFor([&] { return gated.ReadsLocked()[0].done; }));
  const auto reads = gated.ReadsOf("B/");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_TRUE(reads[0].endedEarly);
  EXPECT_TRUE(reads[1].byWalk);
}

// The window's folder tree and its checks of a folder read through the same
// file system as the walk, from threads of their own. A second caller used
// to take the first one's place, and the first waited for ever.
TEST(ReadAhead, CallersWaitingAtOnceEachGetWhatTheyAskedFor) {
  GatedFileSystem direct(Plain({"A/", "B/"}));
  GatedFileSystem gated(Plain({"A/", "B/"}));
  ReadAheadFileSystem files(gated);
  gated.Hold("A/", 1);
  std::string other;
  Collect walk;
  walk.onWaiting = [&](Collect& c) {
    if (c.waits == 1) {
      // While the walk waits for A, another caller asks for B.
      std::thread tree([&] {
        Collect collect;
        collect.onWaiting = [](Collect& mine) { return mine.waits < 500; };
        collect.End(files.Enumerate("B/", kBoth, collect));
        other = collect.text;
      });
      tree.join();
      gated.Open("A/");
    }
    return c.waits < 500;
  };
  walk.End(files.Enumerate("A/", kBoth, walk));
  EXPECT_EQ(walk.text, EnumerateText(direct, "A/"));
  EXPECT_EQ(other, EnumerateText(direct, "B/"));
}

TEST(ReadAhead, StaysWithinItsLimitsWhileTheWalkTakesNothing) {
  {
    // Many small folders: the count of folders decides. Each reader may
    // have started one more as the room ran out.
    constexpr std::size_t kLimit = ReadAheadFileSystem::kMaxFoldersAhead;
    std::map<std::string, FakeFolder> folders;
    std::vector<std::string> announced;
    for (std::size_t k = 0; k < 2 * kLimit + 1; ++k) {
      announced.push_back(std::to_string(k) + "/");
      folders[announced.back()] = Files({"a.jpg"});
    }
    for (const std::size_t readers : {1u, 4u}) {
      SCOPED_TRACE(std::to_string(readers) + " readers");
      GatedFileSystem gated(folders);
      {
        ReadAheadFileSystem files(gated, readers);
        files.ExpectFolders(announced, kBoth);
        ASSERT_TRUE(gated.WaitFor([&] { return gated.ReadsLocked().size() >= kLimit; }));
        files.EndWalk();
      }
      EXPECT_GE(gated.ReadAhead().size(), kLimit);
      EXPECT_LE(gated.ReadAhead().size(), kLimit + readers - 1);
    }
  }
  {
    // A few large folders: their size decides.
    constexpr std::size_t kNames = 100, kNameSize = 10000;
    constexpr std::size_t kFolderSize = kNames * kNameSize;  // names alone
    constexpr std::size_t kUpTo =
        (ReadAheadFileSystem::kMaxBytesAhead + kFolderSize - 1) / kFolderSize;
    FakeFolder big;
    for (std::size_t k = 0; k < kNames; ++k) {
      big.entries.push_back(
          FileEntry(std::to_string(k) + std::string(kNameSize - 8, 'x') + ".jpg"));
    }
    std::map<std::string, FakeFolder> folders;
    std::vector<std::string> announced;
    for (std::size_t k = 0; k < kUpTo + 4; ++k) {
      announced.push_back(std::to_string(k) + "/");
      folders[announced.back()] = big;
    }
    GatedFileSystem gated(folders);
    {
      ReadAheadFileSystem files(gated);
      files.ExpectFolders(announced, kBoth);
      // However the entries are kept, they take at least their names and
      // less than twice as much.
      ASSERT_TRUE(gated.WaitFor([&] { return gated.ReadsLocked().size() >= kUpTo / 2; }));
      files.EndWalk();
    }
    EXPECT_LE(gated.ReadAhead().size(), kUpTo);
  }
}

TEST(ReadAhead, AnotherChoiceThanAnnouncedIsReadDirectly) {
  FakeFolder mixed = Files({"a.jpg", "b.jpg"});
  mixed.entries.insert(mixed.entries.begin() + 1, FolderEntry("sub", {1, 2}));
  GatedFileSystem gated({{"A/", {}}, {"B/", mixed}});
  ReadAheadFileSystem files(gated);
  files.ExpectFolders({"A/", "B/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilReadAhead({"B/"}));
  EXPECT_EQ(EnumerateText(files, "B/", EntryChoice::Files), "file a.jpg\nfile b.jpg\n");
  const auto reads = gated.ReadsOf("B/");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_TRUE(reads[1].byWalk);
  EXPECT_EQ(reads[1].choice, EntryChoice::Files);
}

TEST(ReadAhead, FolderTheThreadFailsOnIsReadByTheWalk) {
  for (const bool walkWaits : {false, true}) {
    SCOPED_TRACE(walkWaits ? "while the walk waits for it" : "before the walk asks");
    std::map<std::string, FakeFolder> folders = Plain({"A/", "C/"});
    folders["B/"] = Files({"1", "2", "3", "4"});
    GatedFileSystem gated(folders);
    ReadAheadFileSystem files(gated);
    gated.ThrowIn("B/", 2);  // after two entries
    if (walkWaits) gated.Hold("B/", 1);
    files.ExpectFolders({"A/", "B/", "C/"}, kBoth);
    Collect collect;
    if (walkWaits) {
      ASSERT_TRUE(gated.WaitUntilHeld("B/"));
      collect.onWaiting = [&](Collect& c) {
        if (c.waits == 1) gated.Open("B/");
        return true;
      };
    } else {
      // The thread goes on to the next folder.
      ASSERT_TRUE(gated.WaitUntilReadAhead({"B/", "C/"}));
    }
    collect.End(files.Enumerate("B/", kBoth, collect));
    EXPECT_EQ(collect.text, "file 1\nfile 2\nfile 3\nfile 4\n");
    const auto reads = gated.ReadsOf("B/");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(reads[0].threw);
    EXPECT_TRUE(reads[1].byWalk);
  }
}

// --- Several readers, as on a network share --------------------------------

TEST(ReadAheadPool, TheStorageDecidesHowManyFoldersAreReadAtOnce) {
  struct Case {
    host::Storage storage;
    std::size_t readers;
  };
  for (const Case c : {Case{host::Storage::Local, ReadAheadFileSystem::kLocalReaders},
                       Case{host::Storage::Network, ReadAheadFileSystem::kNetworkReaders}}) {
    SCOPED_TRACE(c.storage == host::Storage::Local ? "local" : "network");
    std::map<std::string, FakeFolder> folders;
    std::vector<std::string> announced;
    for (std::size_t k = 0; k < ReadAheadFileSystem::kNetworkReaders + 2; ++k) {
      announced.push_back("F" + std::to_string(k) + "/");
      folders[announced.back()] = Files({"1.jpg"});
    }
    GatedFileSystem gated(folders);
    gated.storage = c.storage;
    for (const std::string& folder : announced) gated.Hold(folder);
    ReadAheadFileSystem files(gated);
    files.ExpectFolders(announced, kBoth);
    EXPECT_TRUE(gated.WaitFor([&] { return gated.HeldLocked() == c.readers; }));
    EXPECT_EQ(files.ReaderCount(), c.readers);
    files.EndWalk();
    for (const std::string& folder : announced) gated.Open(folder);
  }
}

TEST(ReadAheadPool, HandsEveryFolderOverWholeInTheWalksOrderAndReadsItOnce) {
  std::map<std::string, FakeFolder> folders =
      Plain({"A/", "B/", "C/", "D/", "E/", "F/", "G/", "H/"});
  folders["B/"].entries.push_back(UnreadableEntry("locked", std::make_error_code(std::errc::permission_denied)));
  folders["B/"].error = std::make_error_code(std::errc::io_error);
  folders["C/"].entries.push_back(FolderEntry("sub", {7, 8}));
  GatedFileSystem direct(folders);
  GatedFileSystem gated(folders);
  std::vector<std::string> order = {"A/", "B/", "C/", "D/", "E/", "F/", "G/", "H/"};
  {
    ReadAheadFileSystem files(gated, 4);
    gated.Hold("C/", 1);  // in flight, part read, when the walk asks for it
    files.ExpectFolders(order, kBoth);
    ASSERT_TRUE(gated.WaitUntilHeld("C/"));
    for (const std::string& folder : order) {
      SCOPED_TRACE(folder);
      Collect collect;
      collect.onWaiting = [&](Collect&) {
        gated.Open("C/");
        return true;
      };
      collect.End(files.Enumerate(folder, kBoth, collect));
      EXPECT_EQ(collect.text, EnumerateText(direct, folder));
      if (folder == "C/") {
        EXPECT_GT(collect.waits, 0);
      }
    }
  }
  for (const std::string& folder : order) {
    EXPECT_EQ(gated.ReadsOf(folder).size(), 1u) << folder;
  }
}

TEST(ReadAheadPool, EndWalkStopsEveryReaderAtOnce) {
  const FakeFolder ten = Files({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  const std::vector<std::string> order = {"A/", "B/", "C/"};
  GatedFileSystem gated({{"A/", ten}, {"B/", ten}, {"C/", ten}});
  ReadAheadFileSystem files(gated, 3);
  for (const std::string& folder : order) gated.Hold(folder, 3);
  files.ExpectFolders(order, kBoth);
  ASSERT_TRUE(gated.WaitFor([&] { return gated.HeldLocked() == 3; }));
  files.EndWalk();
  for (const std::string& folder : order) gated.Open(folder);
  ASSERT_TRUE(gated.WaitUntilReadAhead(order));
  for (const std::string& folder : order) {
    SCOPED_TRACE(folder);
    const auto reads = gated.ReadsOf(folder);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads[0].endedEarly);
    EXPECT_EQ(reads[0].handed, 4u);  // the first entry after EndWalk ends it
    // What was read for the ended walk is read afresh, by the walk.
    EXPECT_EQ(EnumerateText(files, folder), EnumerateText(gated, folder));
  }
}

TEST(ReadAheadPool, AFolderOneReaderFailsOnIsReadByTheWalkAndTheOthersGoOn) {
  GatedFileSystem direct(Plain({"A/", "B/", "C/", "D/"}));
  GatedFileSystem gated(Plain({"A/", "B/", "C/", "D/"}));
  ReadAheadFileSystem files(gated, 3);
  gated.ThrowIn("B/", 2);
  files.ExpectFolders({"A/", "B/", "C/", "D/"}, kBoth);
  ASSERT_TRUE(gated.WaitFor([&] {
    return std::any_of(gated.ReadsLocked().begin(), gated.ReadsLocked().end(),
                       [](const GatedFileSystem::Read& r) { return r.threw; });
  }));
  ASSERT_TRUE(gated.WaitUntilReadAhead({"A/", "C/", "D/"}));
  for (const char* folder : {"A/", "B/", "C/", "D/"}) {
    EXPECT_EQ(EnumerateText(files, folder), EnumerateText(direct, folder)) << folder;
  }
  const auto failed = gated.ReadsOf("B/");
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_TRUE(failed[0].threw);
  EXPECT_TRUE(failed[1].byWalk);
}

// The sub-folders of a folder read ahead are read before the walk gets there
// and announces them; not links or the system's views, which the walk takes
// up later or never, and not more than a few the walk has not asked for.
TEST(ReadAheadPool, ReadsSubFoldersBeforeTheWalkAnnouncesThem) {
  FakeFolder a = Files({"a.jpg"});
  a.entries.push_back(FolderEntry("x", {1, 1}));
  a.entries.push_back(FolderEntry("y", {1, 2}));
  a.entries.push_back(FolderEntry("link", {1, 3}, /*throughLink=*/true));
  a.entries.push_back(FolderEntry("proc", {1, 4}, false, /*systemView=*/true));
  std::map<std::string, FakeFolder> folders = Plain({"A/x/", "A/y/", "A/link/", "A/proc/"});
  folders["A/"] = a;
  GatedFileSystem direct(folders);
  GatedFileSystem gated(folders);
  {
    ReadAheadFileSystem files(gated, 2);
    files.ExpectFolders({"A/"}, kBoth);
    ASSERT_TRUE(gated.WaitUntilReadAhead({"A/", "A/x/", "A/y/"}));
    EXPECT_EQ(EnumerateText(files, "A/"), EnumerateText(direct, "A/"));
    files.ExpectFolders({"A/x/", "A/y/"}, kBoth);
    for (const char* folder : {"A/x/", "A/y/"}) {
      EXPECT_EQ(EnumerateText(files, folder), EnumerateText(direct, folder)) << folder;
    }
    files.EndWalk();
  }
  for (const char* folder : {"A/x/", "A/y/"}) {
    const auto reads = gated.ReadsOf(folder);
    ASSERT_EQ(reads.size(), 1u) << folder;
    EXPECT_FALSE(reads[0].byWalk) << folder;
  }
  EXPECT_TRUE(gated.ReadsOf("A/link/").empty());
  EXPECT_TRUE(gated.ReadsOf("A/proc/").empty());

  // A folder of many sub-folders the walk never asks for.
  FakeFolder wide;
  std::map<std::string, FakeFolder> many;
  for (std::uint64_t k = 0; k < 4 * ReadAheadFileSystem::kMaxGuessesHeld; ++k) {
    wide.entries.push_back(FolderEntry("s" + std::to_string(k), {2, k}));
    many["W/s" + std::to_string(k) + "/"] = Files({"1.jpg"});
  }
  many["W/"] = wide;
  GatedFileSystem guessed(many);
  {
    ReadAheadFileSystem files(guessed, 4);
    files.ExpectFolders({"W/"}, kBoth);
    ASSERT_TRUE(guessed.WaitFor([&] {
      return guessed.ReadsLocked().size() >= 1 + ReadAheadFileSystem::kMaxGuessesHeld;
    }));
    files.EndWalk();
  }
  EXPECT_EQ(guessed.ReadAhead().size(), 1 + ReadAheadFileSystem::kMaxGuessesHeld);
}

// What is read ahead keeps an unreadable entry's code beside its name; the
// sub-folders listed after one are guessed all the same.
TEST(ReadAheadPool, GuessesTheSubFoldersAfterAnUnreadableEntry) {
  FakeFolder a;
  a.entries.push_back(
      UnreadableEntry("loop", std::make_error_code(std::errc::too_many_symbolic_link_levels)));
  a.entries.push_back(FolderEntry("x", {1, 1}));
  a.entries.push_back(
      UnreadableEntry("locked", std::make_error_code(std::errc::permission_denied)));
  a.entries.push_back(FolderEntry("y", {1, 2}));
  std::map<std::string, FakeFolder> folders = Plain({"A/x/", "A/y/"});
  folders["A/"] = a;
  GatedFileSystem direct(folders);
  GatedFileSystem gated(folders);
  ReadAheadFileSystem files(gated, 2);
  files.ExpectFolders({"A/"}, kBoth);
  ASSERT_TRUE(gated.WaitUntilReadAhead({"A/", "A/x/", "A/y/"}));
  EXPECT_EQ(EnumerateText(files, "A/"), EnumerateText(direct, "A/"));
  files.EndWalk();
}

// A random real tree with the awkward cases in it: names in mixed case, with
// digits, spaces and letters beyond ASCII, names that cannot be list lines,
// links to folders inside and outside the tree, a loop, a hidden folder and
// a folder that cannot be read.
class RandomTree {
 public:
  explicit RandomTree(unsigned seed) : random_(seed) {
    Fill("", 0);
    for (int k = 0; k < 3; ++k) {
      tree_.Link(NewName(Any()) , tree_.Path(Any()));
    }
    tree_.Link(NewName(Any()), outside_.Root());
    outside_.File("out.jpg").File("deeper/o.png");
    tree_.Link(NewName(Any()), tree_.Root());  // a loop
    tree_.Link(NewName(Any()), "..");
    tree_.Link(NewName(Any()), "nowhere");
    tree_.File(NewName(Any()) + "/.hidden/h.jpg");
    const std::string odd = Any();
    tree_.File(Join(odd, "bad\xff.jpg")).File(Join(odd, "line\nbreak.jpg"));
    std::string locked;
    while (locked.empty() && folders_.size() > 1) locked = Any();
    unreadable_ = {tree_.Path(locked)};
  }

  const std::string& Root() const { return tree_.Root(); }
  const std::set<std::string>& Unreadable() const { return unreadable_; }

 private:
  static std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
  }
  int Uniform(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }
  const std::string& Any() {
    return folders_[static_cast<std::size_t>(Uniform(0, static_cast<int>(folders_.size()) - 1))];
  }
  // A name not yet used in `folder`, as a path relative to the tree.
  std::string NewName(const std::string& folder) {
    static const char* const pieces[] = {"a",  "B",  "img", "IMG_", "Ölbild", "über",
                                         "ß",  "日本", "x y", "10",   "2",      "007",
                                         "Zz", "é",  "-",   "_",    "É"};
    // A few random tries nearly always find one; a number then makes it new
    // (of more numbers than there are names, one is free).
    std::set<std::string>& used = used_[folder];
    std::string name;
    for (int tries = 0; tries < 20; ++tries) {
      name.clear();
      for (int n = Uniform(1, 3); n > 0; --n) name += pieces[Uniform(0, 16)];
      if (used.insert(name).second) return Join(folder, name);
    }
    for (std::size_t k = 0, names = used.size(); k <= names; ++k) {
      if (used.insert(name + "#" + std::to_string(k)).second) {
        return Join(folder, name + "#" + std::to_string(k));
      }
    }
    ADD_FAILURE() << "no new name in " << folder;
    return Join(folder, name);
  }
  void Fill(const std::string& folder, int depth) {
    tree_.Folder(folder);
    folders_.push_back(folder);
    static const char* const extensions[] = {".jpg", ".JPG", ".png", ".txt", ".jpeg", ""};
    for (int n = Uniform(0, 5); n > 0; --n) {
      tree_.File(NewName(folder) + extensions[Uniform(0, 5)]);
    }
    for (int n = depth == 0 ? 4 : depth < 5 ? Uniform(0, 3) : 0; n > 0; --n) {
      Fill(NewName(folder), depth + 1);
    }
  }

  std::mt19937 random_;
  TreeBuilder tree_, outside_;
  std::vector<std::string> folders_;  // relative paths; "" is the root
  std::map<std::string, std::set<std::string>> used_;
  std::set<std::string> unreadable_;
};

// The list and the report of a New List, in words.
std::string Build(host::FileSystem& files, const std::string& folder,
                  const char* levels, bool parent) {
  static const host::IcuCollator collator("en");
  FakeView view;
  view.folder = folder;
  view.SetLevels(levels);
  view.parent = parent;
  view.pattern = "*.jpg;*.png";
  engine::ListEngine engine(files, collator, view);
  engine.BuildList("", "");
  const engine::BuildReport& r = view.report;
  std::ostringstream text;
  text << view.list << "--\nend " << static_cast<int>(r.end) << ", files "
       << r.fileCount << ", processed " << r.foldersProcessed << " of "
       << r.foldersToList << ", left out " << r.namesLeftOut << "\n";
  for (const auto& u : r.unreadable) text << u.folder << ": " << u.error.message() << "\n";
  return text.str();
}

TEST(ReadAhead, RandomTreesListTheSameAsWithoutIt) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    RandomTree tree(seed);
    FaultyFileSystem files;
    files.SetUnreadable(tree.Unreadable());
    // One reader, as on a local disk, and several that guess, as on a share;
    // one file system for every build, as in the program.
    ReadAheadFileSystem oneReader(files, 1);
    ReadAheadFileSystem pool(files, 4);
    for (const char* levels : {"1", "2", "3", "1,2", "2,3", "all", "none"}) {
      for (const bool parent : {false, true}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", levels " + levels +
                     (parent ? ", with parent" : ""));
        const std::string plain = Build(files, tree.Root(), levels, parent);
        EXPECT_EQ(Build(oneReader, tree.Root(), levels, parent), plain);
        EXPECT_EQ(Build(pool, tree.Root(), levels, parent), plain) << "with four readers";
        if (std::string(levels) == "all") {
          EXPECT_GT(Lines(plain).size(), 10u);  // the tree is worth the name
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorandelix::testing
