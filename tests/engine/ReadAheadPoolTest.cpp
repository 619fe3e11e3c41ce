// The read-ahead file system with several readers, as on a network share.

#include <string>
#include <vector>

#include "ReadAheadTestSupport.h"

namespace vorandelix::testing {
namespace {

// With every announced folder held from its start, a reader that takes one stays on it, so the
// count held at once is the number of readers the storage allows; kNetworkReaders + 2 folders
// leave more folders than the network count of readers, so folders never run out first.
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
    // Each folder is held before any reader exists, so no reader can finish one before the count
    // is taken.
    for (const std::string& folder : announced) gated.Hold(folder);
    ReadAheadFileSystem files(gated);
    files.ExpectFolders(announced, kBoth);
    // EXPECT rather than ASSERT, so ReaderCount is still compared when the wait times out.
    EXPECT_TRUE(gated.WaitFor([&] { return gated.HeldLocked() == c.readers; }));
    EXPECT_EQ(files.ReaderCount(), c.readers);
    // EndWalk comes before the folders are let go, so each released reader stops at its first
    // entry instead of reading on; the opens let every reader leave before files goes out of scope
    // at the end of the iteration.
    files.EndWalk();
    for (const std::string& folder : announced) gated.Open(folder);
  }
}

// Only the mount point is marked as network storage, and folders below it must then be read with
// the network count of readers although home/ is local.
TEST(ReadAheadPool, AShareMountedInsideALocalTreeIsReadAsAShare) {
  std::map<std::string, FakeFolder> folders;
  FakeEntry share = FolderEntry("share", {2, 1});
  // mountRoot makes the entry a mount, so its storage is looked up by its own path, "home/share"
  // without the trailing slash as storageOf is keyed.
  share.mountRoot = true;
  folders["home/"].entries = {FolderEntry("local", {1, 2}), share};
  std::vector<std::string> onTheShare;
  for (std::size_t k = 0; k < ReadAheadFileSystem::kNetworkReaders + 2; ++k) {
    onTheShare.push_back("home/share/" + std::to_string(k) + "/");
    folders[onTheShare.back()] = Files({"1.jpg"});
  }
  // The folder that holds the mount, read ahead or read by the walk
  // itself as it asks for it.
  for (const bool readAhead : {true, false}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "read by the walk");
    GatedFileSystem gated(folders);
    gated.storageOf["home/share"] = host::Storage::Network;
    for (const std::string& folder : onTheShare) gated.Hold(folder);
    ReadAheadFileSystem files(gated);
    // In the first pass a reader lists home/ and meets the mount; in the second the walk's own
    // EnumerateText below is the first to list it. Both must end the same.
    if (readAhead) files.ExpectFolders({"home/"}, kBoth);
    EnumerateText(files, "home/");
    files.ExpectFolders(onTheShare, kBoth);
    // Reaching exactly kNetworkReaders held shows the pool grew to the network size for the
    // share's folders.
    EXPECT_TRUE(gated.WaitFor(
        [&] { return gated.HeldLocked() == ReadAheadFileSystem::kNetworkReaders; }));
    files.EndWalk();
    for (const std::string& folder : onTheShare) gated.Open(folder);
  }
}

// With both readers held, the walk must not wait for a free reader: it reads C itself.
TEST(ReadAheadPool, TheWalkReadsItsNextFolderItselfWhileEveryReaderIsHeld) {
  GatedFileSystem gated(Plain({"A/", "B/", "C/"}));
  {
    ReadAheadFileSystem files(gated, 2);
    gated.Hold("A/");
    gated.Hold("B/");
    files.ExpectFolders({"A/", "B/", "C/"}, kBoth);
    // Two held means each reader has taken one of A and B, so C has not been started by any
    // reader.
    ASSERT_TRUE(gated.WaitFor([&] { return gated.HeldLocked() == 2; }));
    EXPECT_EQ(EnumerateText(files, "C/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
    gated.Open("A/");
    gated.Open("B/");
    EXPECT_EQ(EnumerateText(files, "A/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
    EXPECT_EQ(EnumerateText(files, "B/"), "file 1.jpg\nfile 2.jpg\nfile 3.jpg\n");
  }
  // C is read once, by the walk: the readers, released later, do not read it again.
  const auto reads = gated.ReadsOf("C/");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_TRUE(reads[0].byWalk);
}

// Four readers, and folders that end in an error, hold an unreadable entry or a sub-folder; each
// must reach the walk as a direct read gives it, and no folder may be read twice.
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
    // After C's first entry the reader stops, so the walk's request finds C partly read.
    gated.Hold("C/", 1);  // in flight, part read, when the walk asks for it
    files.ExpectFolders(order, kBoth);
    ASSERT_TRUE(gated.WaitUntilHeld("C/"));
    for (const std::string& folder : order) {
      SCOPED_TRACE(folder);
      Collect collect;
      // Called only while the walk waits; letting C go here is what lets the walk end.
      collect.onWaiting = [&](Collect&) {
        gated.Open("C/");
        return true;
      };
      collect.End(files.Enumerate(folder, kBoth, collect));
      EXPECT_EQ(collect.text, EnumerateText(direct, folder));
      // The walk must have waited on C, since its read was held when asked for.
      if (folder == "C/") {
        EXPECT_GT(collect.waits, 0);
      }
    }
  }
  // B counts one read too: a read that handed entries and then failed is not made again, unlike a
  // folder that could not be read at all.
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
  // Three held means each reader has taken one folder after three entries.
  ASSERT_TRUE(gated.WaitFor([&] { return gated.HeldLocked() == 3; }));
  files.EndWalk();
  for (const std::string& folder : order) gated.Open(folder);
  // Waiting until the readers leave all three makes the reads below final.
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

// One reader throws after two entries of B; the other two readers must still finish A, C and D,
// and the walk then reads B itself.
TEST(ReadAheadPool, AFolderOneReaderFailsOnIsReadByTheWalkAndTheOthersGoOn) {
  GatedFileSystem direct(Plain({"A/", "B/", "C/", "D/"}));
  GatedFileSystem gated(Plain({"A/", "B/", "C/", "D/"}));
  ReadAheadFileSystem files(gated, 3);
  gated.ThrowIn("B/", 2);
  files.ExpectFolders({"A/", "B/", "C/", "D/"}, kBoth);
  // Waiting for the throw first, so the checks below see a failed read and not one still running.
  ASSERT_TRUE(gated.WaitFor([&] {
    return std::any_of(gated.ReadsLocked().begin(), gated.ReadsLocked().end(),
                       [](const GatedFileSystem::Read& r) { return r.threw; });
  }));
  ASSERT_TRUE(gated.WaitUntilReadAhead({"A/", "C/", "D/"}));
  for (const char* folder : {"A/", "B/", "C/", "D/"}) {
    EXPECT_EQ(EnumerateText(files, folder), EnumerateText(direct, folder)) << folder;
  }
  // The thread's failed read comes first, then the walk's own.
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
    // x and y are read before the walk lists A or announces them, while link and proc are not
    // waited for.
    ASSERT_TRUE(gated.WaitUntilReadAhead({"A/", "A/x/", "A/y/"}));
    EXPECT_EQ(EnumerateText(files, "A/"), EnumerateText(direct, "A/"));
    files.ExpectFolders({"A/x/", "A/y/"}, kBoth);
    for (const char* folder : {"A/x/", "A/y/"}) {
      EXPECT_EQ(EnumerateText(files, folder), EnumerateText(direct, folder)) << folder;
    }
    files.EndWalk();
  }
  // Each guessed sub-folder is read once, by a reader; announcing it later does not read it again.
  for (const char* folder : {"A/x/", "A/y/"}) {
    const auto reads = gated.ReadsOf(folder);
    ASSERT_EQ(reads.size(), 1u) << folder;
    EXPECT_FALSE(reads[0].byWalk) << folder;
  }
  // Folders reached through a link or a system view are never guessed.
  EXPECT_TRUE(gated.ReadsOf("A/link/").empty());
  EXPECT_TRUE(gated.ReadsOf("A/proc/").empty());

  // A folder of many sub-folders the walk never asks for.
  FakeFolder wide;
  std::map<std::string, FakeFolder> many;
  // Four times the cap of guesses, with four readers, so the readers could guess far more than
  // allowed.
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
  // W itself plus exactly the cap: the count waited for above is also the most ever read.
  EXPECT_EQ(guessed.ReadAhead().size(), 1 + ReadAheadFileSystem::kMaxGuessesHeld);
}

// What is read ahead keeps an unreadable entry's code beside its name; the
// sub-folders listed after one are guessed all the same.
TEST(ReadAheadPool, GuessesTheSubFoldersAfterAnUnreadableEntry) {
  // Unreadable entries come before and between the sub-folders, so guessing must go past each one.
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
  // Both sub-folders are read ahead, and A still lists to the walk as a direct read gives it,
  // codes included.
  ASSERT_TRUE(gated.WaitUntilReadAhead({"A/", "A/x/", "A/y/"}));
  EXPECT_EQ(EnumerateText(files, "A/"), EnumerateText(direct, "A/"));
  files.EndWalk();
}

}  // namespace
}  // namespace vorandelix::testing
