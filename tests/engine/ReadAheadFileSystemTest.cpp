// The read-ahead file system with one reader, as on a local disk: what it
// hands over, how the walk waits for a folder, its limits, and its end.

#include <string>
#include <thread>
#include <vector>

#include "ReadAheadTestSupport.h"

namespace vorandelix::testing {
namespace {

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

// A folder of many entries, more than a reader hands over in one piece.
FakeFolder LargeFolder() {
  FakeFolder large;
  for (int k = 0; k < 40000; ++k) {
    large.entries.push_back(FileEntry("picture-" + std::to_string(k) + ".jpg"));
  }
  return large;
}

// Its first pieces are behind it at this entry.
constexpr std::size_t kPastTheFirstPieces = 30000;

TEST(ReadAhead, ALargeFolderReadForTheWalkComesInPiecesWhileItIsRead) {
  FakeFolder failing = LargeFolder();
  failing.error = std::make_error_code(std::errc::io_error);
  struct {
    const char* what;
    FakeFolder folder;
  } cases[] = {{"read whole", LargeFolder()}, {"ends in an error", failing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<std::string, FakeFolder> folders = {{"B/", c.folder}};
    GatedFileSystem direct(folders);
    GatedFileSystem gated(folders);
    ReadAheadFileSystem files(gated);
    gated.Hold("B/", kPastTheFirstPieces);

    // Held there, the read has handed the walk what it read so far; once
    // let go, the rest follows.
    Collect collect;
    bool held = false;
    int handedWhileHeld = -1;
    collect.onWaiting = [&](Collect& walk) {
      if (!held) {
        held = gated.WaitUntilHeld("B/");
        return held;
      }
      if (handedWhileHeld < 0) {
        handedWhileHeld = walk.handed;
        gated.Open("B/");
      }
      return true;
    };
    collect.End(files.Enumerate("B/", kBoth, collect));
    EXPECT_GT(handedWhileHeld, 0);
    EXPECT_LE(handedWhileHeld, static_cast<int>(kPastTheFirstPieces));
    EXPECT_EQ(collect.text, EnumerateText(direct, "B/"));
    const auto reads = gated.ReadsOf("B/");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads[0].byWalk);
  }
}

TEST(ReadAhead, AWalkThatEndsALargeFolderEarlyEndsItsRead) {
  const std::map<std::string, FakeFolder> folders = {{"B/", LargeFolder()}};
  GatedFileSystem direct(folders);
  GatedFileSystem gated(folders);
  ReadAheadFileSystem files(gated);
  gated.Hold("B/", kPastTheFirstPieces);
  constexpr int kEnough = 15000;  // in the second piece
  Collect walk;
  walk.stopAfter = kEnough;
  // With the read held, what it read so far comes at once: a walk that
  // still waits a while later is not handed pieces at all.
  int waitsWhileHeld = 0;
  walk.onWaiting = [&](Collect&) {
    if (gated.WaitUntilHeld("B/")) ++waitsWhileHeld;
    return waitsWhileHeld < 5;
  };
  walk.End(files.Enumerate("B/", kBoth, walk));
  EXPECT_EQ(walk.text, EnumerateText(direct, "B/", kBoth, kEnough));

  // The reader, let go, hears that nobody wants the rest.
  gated.Open("B/");
  ASSERT_TRUE(gated.WaitFor([&] {
    const auto& reads = gated.ReadsLocked();
    return !reads.empty() && reads[0].done;
  }));
  const auto reads = gated.ReadsOf("B/");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_TRUE(reads[0].endedEarly);
  EXPECT_LT(reads[0].handed, LargeFolder().entries.size());
}

TEST(ReadAhead, NoFolderIsReadTwice) {
  GatedFileSystem gated(Plain({"A/", "B/", "C/"}));
  {
    ReadAheadFileSystem files(gated, 1);  // one reader: the walk reads its next folder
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
    ReadAheadFileSystem files(gated, 1);  // one reader: the walk reads its next folder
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
  ReadAheadFileSystem files(gated, 1);  // one reader: the walk reads its next folder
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
  ReadAheadFileSystem files(gated, 1);  // one reader: the walk reads its next folder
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
  // (The read-ahead's read of B, whichever reader has it: A is read too.)
  ASSERT_TRUE(gated.WaitFor([&] {
    const auto read = gated.ReadsLocked();
    return std::any_of(read.begin(), read.end(),
                       [](const auto& r) { return r.folder == "B/" && !r.byWalk && r.done; });
  }));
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
    // Many small folders: the count of folders decides. One list takes at
    // most half the room, and the lists announced after it the rest. Each
    // reader may have started one more as the room ran out.
    constexpr std::size_t kLimit = ReadAheadFileSystem::kMaxFoldersAhead;
    std::map<std::string, FakeFolder> folders;
    std::vector<std::string> lists[3];
    for (std::size_t list = 0; list < 3; ++list) {
      for (std::size_t k = 0; k < kLimit; ++k) {
        lists[list].push_back(std::to_string(list) + "-" + std::to_string(k) + "/");
        folders[lists[list].back()] = Files({"a.jpg"});
      }
    }
    for (const std::size_t readers : {1u, 4u}) {
      SCOPED_TRACE(std::to_string(readers) + " readers");
      GatedFileSystem gated(folders);
      {
        ReadAheadFileSystem files(gated, readers);
        files.ExpectFolders(lists[0], kBoth);
        ASSERT_TRUE(gated.WaitFor([&] { return gated.ReadsLocked().size() >= kLimit / 2; }));
        files.ExpectFolders(lists[1], kBoth);
        ASSERT_TRUE(gated.WaitFor([&] { return gated.ReadsLocked().size() >= kLimit; }));
        files.ExpectFolders(lists[2], kBoth);
        // Give the readers a folder of the last list to show they stop.
        EXPECT_EQ(EnumerateText(files, lists[2].front()), "file a.jpg\n");
        files.EndWalk();
      }
      const auto read = gated.ReadAhead();
      EXPECT_GE(read.size(), kLimit);
      EXPECT_LE(read.size(), kLimit + readers);
      for (std::size_t list = 0; list < 2; ++list) {
        const auto inList = std::count_if(read.begin(), read.end(), [&](const std::string& f) {
          return f.starts_with(std::to_string(list) + "-");
        });
        EXPECT_GE(inList, kLimit / 2 - readers) << "list " << list;
        EXPECT_LE(inList, kLimit / 2 + readers - 1) << "list " << list;
      }
      // With no room left, only the folder the walk asked for, and those
      // readers started as the room ran out.
      EXPECT_LE(std::count_if(read.begin(), read.end(),
                              [](const std::string& f) { return f.starts_with("2-"); }),
                static_cast<std::ptrdiff_t>(readers));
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
    // Each of the readers of a local disk may have started one more.
    EXPECT_LE(gated.ReadAhead().size(), kUpTo + ReadAheadFileSystem::kLocalReaders - 1);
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

}  // namespace
}  // namespace vorandelix::testing
