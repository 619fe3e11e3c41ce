// A build as it runs: Stop in each phase, the progress it reports, boxes
// and patterns changed meanwhile, and a second build asked for meanwhile.

#include <chrono>

#include "EngineTest.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;

TEST_F(EngineTest, StopDuringTheScanListsNothing) {
  view.SetLevels("all");
  for (const char* mode : {"", "append"}) {
    SCOPED_TRACE(mode);
    const bool append = std::string(mode) == "append";
    view.onYield = nullptr;
    engine.BuildList("", "");  // 9 files
    view.list = "kept\n";
    view.yields = 0;
    // Pressed once at the third yield, and again at the first yield after
    // the engine has seen the first press: the second press must change
    // nothing, whatever the engine did with the first.
    bool pressedAgain = false;
    view.stopSeen = 0;
    view.onYield = [&](FakeView& v, int yield) {
      if (yield == 3) {
        v.stop = true;
      } else if (v.stopSeen > 0 && !pressedAgain) {
        EXPECT_TRUE(v.stop) << "the engine dropped the stop request it had seen";
        v.stop = true;
        pressedAgain = true;
      }
    };
    engine.BuildList("", mode);
    EXPECT_TRUE(pressedAgain);
    EXPECT_EQ(view.list, append ? "kept\n" : "");
    EXPECT_EQ(view.report.end, engine::BuildEnd::StoppedInScan);
    // The counts as they are: a new list that was stopped holds nothing
    // (the previous build's count used to stay on screen).
    EXPECT_EQ(view.report.fileCount, append ? 9 : 0);
    EXPECT_EQ(view.report.foldersProcessed, 0);
    EXPECT_TRUE(view.stop);  // stays set until the next build starts
  }
  view.onYield = nullptr;
  engine.BuildList("", "");
  EXPECT_EQ(Lines(view.list).size(), 9u);
}

TEST_F(EngineTest, StopDuringTheListingListsThatFolderWholeAndNothingAfter) {
  files.SetUnreadable({});
  // "1" lists A from disk; "1,2" enters A, so its names come from the scan.
  for (const char* levels : {"1", "1,2"}) {
    SCOPED_TRACE(levels);
    view.SetLevels(levels);
    view.onYield = [](FakeView& v, int) {
      if (v.Listing(1)) v.stop = true;  // at A's first file
    };
    engine.BuildList("", "");
    // Used to keep the files of A read before the press, unsorted.
    EXPECT_THAT(Lines(view.list),
                ElementsAreArray(Expected({"A/a1.jpg", "A/IMG_2.jpg",
                                           "A/IMG_10.JPG", "A/pic-link.jpg"})));
    EXPECT_EQ(view.report.end, engine::BuildEnd::StoppedInListing);
    EXPECT_EQ(view.report.fileCount, 4);
    EXPECT_EQ(view.report.foldersProcessed, 1);
    EXPECT_GT(view.report.foldersToList, 1);
  }
}

TEST_F(EngineTest, LevelBoxTickedDuringTheScanAppliesFromTheNextFolder) {
  TreeBuilder t;
  t.File("P/P2/p2.jpg").File("P/P2/P3/p3.jpg");
  t.File("Q/Q2/q2.jpg").File("Q/Q2/Q3/q3.jpg");
  view.folder = t.Root();
  view.SetLevels("2");
  view.onYield = [&](FakeView& v, int) {
    if (v.Scanning(t.Path("Q"))) v.SetLevels("all");
  };
  engine.BuildList("", "");
  // Level 1 was decided before the change; level 3 is added only below Q,
  // visited after it.
  EXPECT_THAT(Lines(view.list),
              ElementsAreArray({t.Path("P/P2/p2.jpg"), t.Path("Q/Q2/q2.jpg"),
                                t.Path("Q/Q2/Q3/q3.jpg")}));
}

TEST_F(EngineTest, PatternIsReadWhenTheListingStarts) {
  files.SetUnreadable({});
  // Changed during the scan: the new one applies, to folders the listing
  // reads and to those whose names the scan kept ("1,2" keeps those of
  // the first level). Changed during the listing: the one read at its start
  // stays.
  for (const char* levels : {"1", "1,2"}) {
    SCOPED_TRACE(levels);
    FakeView v;
    v.folder = tree.Root();
    v.SetLevels(levels);
    v.onYield = [](FakeView& fv, int) {
      if (fv.Now().phase == engine::BuildPhase::Scanning) fv.pattern = "*.txt";
      if (fv.Now().phase == engine::BuildPhase::Listing) fv.pattern = "*.jpg";
    };
    engine::ListEngine e(engineFiles, collator, v);
    e.SetYieldInterval(std::chrono::milliseconds(0));
    e.BuildList("", "");
    EXPECT_THAT(Lines(v.list), ElementsAreArray(Expected({"A/notes.txt"})));
  }
}

TEST_F(EngineTest, StopInsideAHugeFolder) {
  MemoryFileSystem memory;
  constexpr int kMany = 100000;
  memory.folders["/r"].folders = {"huge", "later"};
  memory.folders["/r/later"].files = {"l.jpg"};
  for (int i = 0; i < kMany; ++i) {
    memory.folders["/r/huge"].files.push_back(std::to_string(i) + ".jpg");
  }
  struct {
    const char* levels;
    engine::BuildEnd end;
    std::size_t lines;
  } cases[] = {
      // The scan enters "huge" and stops inside it at once.
      {"1,2", engine::BuildEnd::StoppedInScan, 0},
      // The listing finishes "huge", which it was listing, and stops there.
      {"1", engine::BuildEnd::StoppedInListing, kMany},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    FakeView v;
    v.folder = "/r";
    v.SetLevels(c.levels);
    v.onYield = [](FakeView& fv, int) {
      if (fv.Now().folder == "/r/huge") fv.stop = true;
    };
    EngineFiles through(memory);
    engine::ListEngine e(through, collator, v);
    e.SetYieldInterval(std::chrono::milliseconds(0));
    e.BuildList("", "");
    EXPECT_EQ(v.report.end, c.end);
    const std::vector<std::string> lines = Lines(v.list);
    // Through the readers the folder may not have answered yet when Stop
    // comes: it is then given up, whole, and nothing of it is listed.
    if (ReadAheadInTests() != 0 && c.lines != 0 && lines.empty()) {
      EXPECT_EQ(v.report.end, engine::BuildEnd::StoppedInListing);
      continue;
    }
    ASSERT_EQ(lines.size(), c.lines);
    if (!lines.empty()) {
      EXPECT_EQ(lines.front(), "/r/huge/0.jpg");
      EXPECT_EQ(lines.back(), "/r/huge/99999.jpg");
    }
  }
}

TEST_F(EngineTest, BuildStartedDuringABuildIsIgnored) {
  int inner = 0;
  view.onYield = [&](FakeView& v, int) {
    if (inner++ < 3) {
      v.SetLevels("1");
      engine.BuildList("", "append");
      engine.BuildList("", "");
    }
  };
  engine.BuildList("", "");
  EXPECT_THAT(Lines(view.list), ElementsAreArray(Expected(kLevel1)));
  EXPECT_EQ(engine.FileCount(), 6);
  EXPECT_EQ(view.reports, 1);
  EXPECT_FALSE(engine.Building());
}

TEST_F(EngineTest, ProgressTellsWhatTheBuildIsDoing) {
  files.SetUnreadable({});
  view.SetLevels("1");
  engine.BuildList("", "");
  auto has = [&](engine::BuildPhase phase, const std::string& folder,
                 std::int64_t number, std::int64_t count) {
    return std::any_of(view.progress.begin(), view.progress.end(),
                       [&](const engine::BuildProgress& p) {
                         return p.phase == phase && p.folder == folder &&
                                p.folderNumber == number && p.folderCount == count;
                       });
  };
  EXPECT_TRUE(has(engine::BuildPhase::Scanning, tree.Root(), 0, 0));
  EXPECT_TRUE(has(engine::BuildPhase::Sorting, "", 0, 0));
  EXPECT_TRUE(has(engine::BuildPhase::Listing, tree.Path("A"), 1, 5));
  EXPECT_TRUE(has(engine::BuildPhase::Listing, tree.Path("Ölbild"), 5, 5));
}

}  // namespace
}  // namespace vorandelix::testing
