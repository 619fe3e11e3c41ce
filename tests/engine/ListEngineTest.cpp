#include <chrono>
#include <cstring>

#include "TestSupport.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The awkward cases of real trees in one small tree:
//
//   top.jpg  top.txt
//   A/        a1.jpg IMG_10.JPG IMG_2.jpg notes.txt pic-link.jpg -> a1.jpg
//             dangling.jpg -> (nothing)  up -> .. (back to the root)
//   A/A1/     deep1.jpg
//   A/A1/A1x/ deeper.jpg
//   A/A1/A1x/A1xy/ deepest.jpg
//   b/        (empty)
//   empty/    e.jpg           a folder that happens to be called "empty"
//   .hidden/  h.jpg           never listed nor entered
//   Ölbild/   über.jpg .secret.jpg
//   locked/   l.jpg           cannot be read
//   loop -> .                 the root again
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("top.jpg").File("top.txt");
    tree.File("A/a1.jpg").File("A/IMG_10.JPG").File("A/IMG_2.jpg");
    tree.File("A/notes.txt");
    tree.Link("A/pic-link.jpg", "a1.jpg").Link("A/dangling.jpg", "nowhere.jpg");
    tree.Link("A/up", "..");
    tree.File("A/A1/deep1.jpg").File("A/A1/A1x/deeper.jpg");
    tree.File("A/A1/A1x/A1xy/deepest.jpg");
    tree.Folder("b").File("empty/e.jpg").File(".hidden/h.jpg");
    tree.File("Ölbild/über.jpg").File("Ölbild/.secret.jpg");
    tree.File("locked/l.jpg");
    tree.Link("loop", ".");
    files.SetUnreadable({tree.Path("locked")});
    view.folder = tree.Root();
    engine.SetYieldInterval(std::chrono::milliseconds(0));
  }

  std::vector<std::string> Expected(const std::vector<std::string>& relative) {
    std::vector<std::string> lines;
    for (const std::string& r : relative) lines.push_back(tree.Path(r));
    return lines;
  }

  TreeBuilder tree;
  FaultyFileSystem files;
  EngineFiles engineFiles{files};
  host::IcuCollator collator{"en"};
  FakeView view;
  engine::ListEngine engine{engineFiles, collator, view};
};

struct LevelCase {
  const char* levels;
  bool parent;
  std::vector<std::string> lines;
  int processed;
  int skipped;
  friend void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << "levels " << c.levels << (c.parent ? " with parent" : "");
  }
};

class LevelsTest : public EngineTest,
                   public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelsTest, ListsTheChosenLevels) {
  const LevelCase& c = GetParam();
  view.SetLevels(c.levels);
  view.parent = c.parent;
  engine.BuildList("", "");

  EXPECT_THAT(Lines(view.list), ElementsAreArray(Expected(c.lines)));
  EXPECT_EQ(view.report.end, engine::BuildEnd::Finished);
  EXPECT_EQ(view.report.fileCount, static_cast<std::int64_t>(c.lines.size()));
  EXPECT_EQ(view.report.foldersProcessed, c.processed);
  EXPECT_EQ(engine.FileCount(), static_cast<std::int64_t>(c.lines.size()));
  std::vector<engine::UnreadableFolder> unreadable;
  if (c.skipped) unreadable.push_back({tree.Path("locked"), std::make_error_code(std::errc::permission_denied)});
  EXPECT_EQ(view.report.unreadable, unreadable);
}

const std::vector<std::string> kLevel1 = {
    "A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/pic-link.jpg",
    "empty/e.jpg", "Ölbild/über.jpg"};

std::vector<std::string> Join(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LevelsTest,
    ::testing::Values(
        // Only level 1 is not entered, so "locked" fails in the listing.
        LevelCase{"1", false, kLevel1, 4, 1},
        LevelCase{"1,2",
                  false,
                  {"A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/pic-link.jpg",
                   "A/A1/deep1.jpg", "empty/e.jpg", "Ölbild/über.jpg"},
                  5, 1},
        // Level 1 is passed through, not added.
        LevelCase{"2", false, {"A/A1/deep1.jpg"}, 1, 1},
        LevelCase{"3", false, {"A/A1/A1x/deeper.jpg"}, 1, 1},
        LevelCase{"1,2,3",
                  false,
                  {"A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/pic-link.jpg",
                   "A/A1/deep1.jpg", "A/A1/A1x/deeper.jpg", "empty/e.jpg",
                   "Ölbild/über.jpg"},
                  6, 1},
        LevelCase{"all",
                  false,
                  {"A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/pic-link.jpg",
                   "A/A1/deep1.jpg", "A/A1/A1x/deeper.jpg",
                   "A/A1/A1x/A1xy/deepest.jpg", "empty/e.jpg",
                   "Ölbild/über.jpg"},
                  7, 1},
        // Nothing collected: a normal end with nothing listed.
        LevelCase{"none", false, {}, 0, 0},
        LevelCase{"none", true, {"top.jpg"}, 1, 0},
        LevelCase{"1", true, Join({"top.jpg"}, kLevel1), 5, 1}),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
      std::string name = std::string(info.param.parent ? "Parent_" : "") +
                         info.param.levels;
      for (char& ch : name) {
        if (ch == ',') ch = '_';
      }
      return name;
    });

TEST_F(EngineTest, PatternDecidesWhichFilesAreListed) {
  struct {
    const char* pattern;
    std::vector<std::string> lines;
  } cases[] = {
      {"*.JPG", {"A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/pic-link.jpg"}},
      {"*.txt;IMG_1*", {"A/IMG_10.JPG", "A/notes.txt"}},
      {"?1.*", {"A/a1.jpg"}},
      {"*.*",
       {"A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/notes.txt",
        "A/pic-link.jpg"}},
  };
  view.folder = tree.Path("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    view.pattern = c.pattern;
    view.SetLevels("1");
    files.SetUnreadable({});
    tree.Folder("b");
    engine.BuildList(tree.Path(""), "");
    std::vector<std::string> lines = Lines(view.list);
    std::erase_if(lines, [&](const std::string& l) {
      return l.rfind(tree.Path("A/"), 0) != 0;
    });
    EXPECT_THAT(lines, ElementsAreArray(Expected(c.lines)));
  }
}

TEST_F(EngineTest, RefusedPatternIsRefusedBeforeTheScanAndKeepsTheList) {
  struct {
    const char* pattern;
    engine::PatternProblem problem;
  } cases[] = {
      {"", engine::PatternProblem::Empty},
      {" ; ", engine::PatternProblem::Empty},
      {"../*.jpg", engine::PatternProblem::HasSeparator},
      {"pics\\*.jpg", engine::PatternProblem::HasSeparator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    view.pattern = c.pattern;
    view.list = "old";
    files.ClearEnumerated();
    engine.BuildList("", "");
    // Used to walk the whole tree first, and to empty the list.
    EXPECT_TRUE(files.Enumerated().empty());
    EXPECT_EQ(view.list, "old");
    EXPECT_EQ(view.report.end, engine::BuildEnd::Refused);
    EXPECT_EQ(view.report.failure, engine::BuildFailure::PatternRefused);
    EXPECT_EQ(view.report.patternProblem, c.problem);
    EXPECT_EQ(view.report.pattern, c.pattern);
  }
}

TEST_F(EngineTest, AppendKeepsTheListAndCountsOnFromIt) {
  struct {
    const char* before;
    const char* kept;  // what the appended lines follow
  } cases[] = {
      {"", ""},
      {"/old/one.jpg\n", "/old/one.jpg\n"},
      // The user removed the last line end: it is put back, so the first
      // appended path does not continue the last line. It used to.
      {"/old/one.jpg", "/old/one.jpg\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    view.list = c.before;
    engine.BuildList("", "");  // a new list first: FileCount starts at 6
    view.list = c.before;
    engine.BuildList("", "append");
    engine.BuildList("", "append");
    std::string once;
    for (const std::string& line : Expected(kLevel1)) once += line + "\n";
    EXPECT_EQ(view.list, std::string(c.kept) + once + once);
    EXPECT_EQ(engine.FileCount(), 18);
    EXPECT_EQ(view.report.fileCount, 18);
  }
  // An append that lists nothing leaves the list as it is.
  view.list = "/old/one.jpg";
  view.pattern = "*.none";
  engine.BuildList("", "append");
  EXPECT_EQ(view.list, "/old/one.jpg");
}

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
  // Changed during the scan: the new one applies. Changed during the
  // listing: the one read at its start stays.
  view.onYield = [](FakeView& v, int) {
    if (v.Now().phase == engine::BuildPhase::Scanning) v.pattern = "*.txt";
    if (v.Now().phase == engine::BuildPhase::Listing) v.pattern = "*.jpg";
  };
  engine.BuildList("", "");
  EXPECT_THAT(Lines(view.list), ElementsAreArray(Expected({"A/notes.txt"})));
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

TEST_F(EngineTest, UnreadableFoldersAreSkippedAndReported) {
  // A folder that fails in the scan, one that fails only in the listing
  // (removed since the scan), and one deep down: the rest is still listed.
  files.SetUnreadable({tree.Path("locked"), tree.Path("A/A1/A1x"),
                       tree.Path("empty")});
  view.SetLevels("all");
  engine.BuildList("", "");
  EXPECT_THAT(Lines(view.list),
              ElementsAreArray(Expected({"A/a1.jpg", "A/IMG_2.jpg",
                                         "A/IMG_10.JPG", "A/pic-link.jpg",
                                         "A/A1/deep1.jpg", "Ölbild/über.jpg"})));
  EXPECT_EQ(view.report.fileCount, 6);
  EXPECT_EQ(view.report.foldersProcessed, 4);
  const std::vector<engine::UnreadableFolder> unreadable = {
      {tree.Path("A/A1/A1x"), std::make_error_code(std::errc::permission_denied)},
      {tree.Path("empty"), std::make_error_code(std::errc::permission_denied)},
      {tree.Path("locked"), std::make_error_code(std::errc::permission_denied)}};
  EXPECT_EQ(view.report.unreadable, unreadable);
}

TEST_F(EngineTest, FolderThatCanBeReadButNotSearchedIsReported) {
  TreeBuilder t;
  t.File("ro/real.jpg").File("ro/sub/s.jpg").Link("ro/link.jpg", "real.jpg");
  chmod(t.Root().c_str(), 0755);
  chmod(t.Path("ro").c_str(), 0444);
  // Whether the scan enters "ro" or only the listing reads it, it is
  // reported, and none of its files are listed: their paths cannot be
  // opened. They used to be listed without a word.
  const char* cases[] = {"all", "1"};
  for (const char* levels : cases) {
    SCOPED_TRACE(levels);
    const std::optional<std::string> result = AsUnprivilegedUser([&] {
      FakeView v;
      v.folder = t.Root();
      v.SetLevels(levels);
      host::PosixFileSystem posix;
      EngineFiles through(posix);
      engine::ListEngine e(through, collator, v);
      e.BuildList("", "");
      std::string text = v.list + "--\n";
      for (const auto& u : v.report.unreadable) {
        text += u.folder + ": " + u.error.message() + "\n";
      }
      return text;
    });
    if (!result) {
      chmod(t.Path("ro").c_str(), 0755);
      GTEST_SKIP() << "cannot run as a user without privileges";
    }
    EXPECT_EQ(*result, "--\n" + t.Path("ro") + ": " + std::strerror(EACCES) + "\n");
  }
  chmod(t.Path("ro").c_str(), 0755);
}

// A folder reached both through a link and without one is listed under its
// own path, whichever the scan meets first; links add only folders that are
// not reached otherwise, once each.
//
//   a-link -> real/pics     (met before "real")
//   out, out2 -> O          (a folder outside the tree)
//   real/pics/   p.jpg
//   O/           o.jpg  back -> real (into the tree again)
TEST_F(EngineTest, LinksOnlyAddFoldersNotReachedOtherwise) {
  TreeBuilder t, outside;
  t.File("real/pics/p.jpg").Link("a-link", t.Path("real/pics"));
  outside.File("o.jpg").Link("back", t.Path("real"));
  t.Link("out", outside.Root()).Link("out2", outside.Root());
  struct {
    const char* levels;
    std::vector<std::string> lines;
  } cases[] = {
      // Used to list a-link/p.jpg and skip real/pics as reached.
      {"all", {"out/o.jpg", "real/pics/p.jpg"}},
      // real/pics lies below the levels scanned: the link adds it.
      {"1", {"a-link/p.jpg", "out/o.jpg"}},
      {"2", {"real/pics/p.jpg"}},
  };
  view.folder = t.Root();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    view.SetLevels(c.levels);
    engine.BuildList("", "");
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(t.Path(line));
    EXPECT_THAT(Lines(view.list), ElementsAreArray(expected));
    EXPECT_EQ(view.report.end, engine::BuildEnd::Finished);
  }
}

// Links to folders at the levels chosen: each folder is listed once, under
// its own path when that is listed, otherwise under the first link path that
// reaches it at a chosen level; a link left out for that is reported.
TEST_F(EngineTest, FolderReachedThroughLinksIsListedOnceAndNeverLost) {
  struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, target
    const char* levels;
    std::vector<std::string> lines;
    std::vector<std::string> alreadyListed;
  } cases[] = {
      // a is only passed through at level 1: its files used to be listed
      // nowhere.
      {"target passed through", {{"y/link", "../a"}}, "2",
       {"a/deep/d.jpg", "y/link/a.jpg"}, {}},
      {"target listed", {{"y/link", "../a"}}, "1,2",
       {"a/a.jpg", "a/deep/d.jpg", "b/b.jpg", "y/y.jpg"}, {"y/link"}},
      // From y/link, a's sub-folder is at level 3, which is chosen; from a
      // it is at level 2, which is not.
      {"folder below the target reaches a chosen level", {{"y/link", "../a"}},
       "3", {"y/link/deep/d.jpg"}, {}},
      {"ancestor listed", {{"y/w/up", "../../y"}}, "1,2,3",
       {"a/a.jpg", "a/deep/d.jpg", "b/b.jpg", "y/y.jpg"}, {"y/w/up"}},
      {"ancestor passed through", {{"y/w/up", "../../y"}}, "3",
       {"y/w/up/y.jpg"}, {}},
      // Both links lead to a; the first one met lists it.
      {"chain of links", {{"y/first", "second"}, {"y/second", "../a"}}, "2",
       {"a/deep/d.jpg", "y/first/a.jpg"}, {"y/second"}},
      {"chain of links to a listed folder",
       {{"y/first", "second"}, {"y/second", "../b"}}, "1,2",
       {"a/a.jpg", "a/deep/d.jpg", "b/b.jpg", "y/y.jpg"},
       {"y/first", "y/second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TreeBuilder t;
    t.File("a/a.jpg").File("a/deep/d.jpg").File("b/b.jpg").File("y/y.jpg");
    t.Folder("y/w");
    for (const auto& [link, target] : c.links) t.Link(link, target);
    view.folder = t.Root();
    view.SetLevels(c.levels);
    engine.BuildList("", "");
    std::vector<std::string> expected, alreadyListed;
    for (const std::string& line : c.lines) expected.push_back(t.Path(line));
    for (const std::string& path : c.alreadyListed) {
      alreadyListed.push_back(t.Path(path));
    }
    EXPECT_THAT(Lines(view.list), ElementsAreArray(expected));
    EXPECT_EQ(view.report.alreadyListed, alreadyListed);
    EXPECT_EQ(view.report.end, engine::BuildEnd::Finished);
  }
}

// Some file systems give every folder the same identity. Folders reached
// through the tree itself are listed all the same; only links, which could
// loop, are held back by it, and that is reported.
TEST_F(EngineTest, FoldersThatShareAnIdentityAreAllListed) {
  TreeBuilder t;
  t.File("a/a.jpg").File("b/b.jpg").File("b/c/c.jpg").File("b/c/d/d.jpg");
  t.Link("l", "a");
  files.SetOneIdentity(true);
  view.folder = t.Root();
  view.SetLevels("all");
  engine.BuildList("", "");
  files.SetOneIdentity(false);
  EXPECT_THAT(Lines(view.list),
              ElementsAreArray({t.Path("a/a.jpg"), t.Path("b/b.jpg"),
                                t.Path("b/c/c.jpg"), t.Path("b/c/d/d.jpg")}));
  EXPECT_EQ(view.report.alreadyListed, std::vector<std::string>{t.Path("l")});
}

TEST_F(EngineTest, NothingIsListedThroughTheSystemsViewsUnlessStartedThere) {
  TreeBuilder t;
  t.File("real/status").Link("self", "/proc/self").Link("sys", "/sys");
  view.folder = t.Root();
  view.SetLevels("all");
  view.pattern = "status";
  engine.BuildList("", "");
  // Used to list self/status, self/task/<id>/status and more.
  EXPECT_THAT(Lines(view.list), ElementsAreArray({t.Path("real/status")}));

  view.folder = "/proc/self/task";
  view.SetLevels("1");
  engine.BuildList("", "");
  const std::vector<std::string> lines = Lines(view.list);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_THAT(line, ::testing::MatchesRegex("/proc/self/task/[0-9]+/status"));
  }
}

TEST_F(EngineTest, OrderIsTheLocalesWhateverTheOtherNames) {
  // In Lithuanian "y" is an "i" that differs only when nothing else does:
  // "ya" sorts before "ib". The order of plain ASCII names used to change
  // when a name with an accent joined them, and folders were ordered by a
  // mix of both orders.
  TreeBuilder t;
  for (const char* folder : {"plain", "accent", "ya", "ib", "yc"}) {
    for (const char* file : {"yc.jpg", "ib.jpg", "ya.jpg"}) {
      t.File(std::string(folder) + "/" + file);
    }
  }
  t.File("accent/é.jpg");
  const host::IcuCollator lithuanian("lt_LT");
  FakeView v;
  v.folder = t.Root();
  engine::ListEngine e(engineFiles, lithuanian, v);
  e.BuildList("", "");
  std::vector<std::string> expected;
  for (const char* folder : {"accent", "ya", "ib", "yc", "plain"}) {
    if (std::string(folder) == "accent") expected.push_back(t.Path("accent/é.jpg"));
    for (const char* file : {"ya.jpg", "ib.jpg", "yc.jpg"}) {
      expected.push_back(t.Path(std::string(folder) + "/" + file));
    }
  }
  EXPECT_THAT(Lines(v.list), ElementsAreArray(expected));
}

TEST_F(EngineTest, StartFolderThatCannotBeListedIsRefusedAndSaysWhy) {
  struct {
    std::string start;
    engine::BuildFailure failure;
    std::error_code error;
  } cases[] = {
      {"", engine::BuildFailure::NoFolder, {}},
      {tree.Path("gone"), engine::BuildFailure::FolderUnreadable,
       std::make_error_code(std::errc::no_such_file_or_directory)},
      {tree.Path("top.jpg"), engine::BuildFailure::NotAFolder, {}},
      {tree.Path("locked"), engine::BuildFailure::FolderUnreadable,
       std::make_error_code(std::errc::permission_denied)},
      {tree.Path("line\nbreak"), engine::BuildFailure::FolderNameNotText, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    view.folder = c.start;
    view.list = "old\n";
    engine.BuildList("", "");
    // The list the user had is kept: nothing was built to replace it.
    EXPECT_EQ(view.list, "old\n");
    EXPECT_EQ(view.report.end, engine::BuildEnd::Refused);
    EXPECT_EQ(view.report.failure, c.failure);
    EXPECT_EQ(view.report.folder, c.start);
    EXPECT_EQ(view.report.error, c.error);
  }
}

TEST_F(EngineTest, NamesThatCannotBeListLinesAreLeftOutAndCounted) {
  TreeBuilder t;
  t.File("F/good.jpg").File("F/line\nbreak.jpg").File("F/bad\xff.jpg");
  t.File("bad\nfolder/x.jpg");
  view.folder = t.Root();
  view.SetLevels("1");
  engine.BuildList("", "");
  EXPECT_THAT(Lines(view.list), ElementsAreArray({t.Path("F/good.jpg")}));
  EXPECT_EQ(view.report.fileCount, 1);
  EXPECT_EQ(view.report.foldersProcessed, 1);
  EXPECT_EQ(view.report.namesLeftOut, 3);
}

TEST_F(EngineTest, NoSixteenBitLimits) {
  // Used to fail the build past 32,767 files in a folder and drop folders
  // past the 32,767th.
  MemoryFileSystem memory;
  auto& top = memory.folders["/big"];
  constexpr int kMany = 40000;
  for (int i = 0; i < kMany; ++i) {
    top.files.push_back("IMG_" + std::to_string(kMany - i) + ".jpg");
    top.folders.push_back("f" + std::to_string(i));
    memory.folders["/big/f" + std::to_string(i)].files = {"x.jpg"};
  }
  FakeView v;
  v.folder = "/big";
  v.parent = true;
  EngineFiles through(memory);
  engine::ListEngine e(through, collator, v);
  e.BuildList("", "");
  const std::vector<std::string> lines = Lines(v.list);
  ASSERT_EQ(lines.size(), 2u * kMany);
  EXPECT_EQ(lines[0], "/big/IMG_1.jpg");
  EXPECT_EQ(lines[kMany - 1], "/big/IMG_40000.jpg");
  EXPECT_EQ(lines[kMany], "/big/f0/x.jpg");
  EXPECT_EQ(e.FileCount(), 2 * kMany);
  EXPECT_EQ(v.report.fileCount, 80000);
  EXPECT_EQ(v.report.foldersProcessed, 40001);
}

TEST_F(EngineTest, RootFolderHasLevelZero) {
  MemoryFileSystem memory;
  memory.folders["/"] = {{"x.jpg"}, {"home"}};
  memory.folders["/home"] = {{"h.jpg"}, {"u"}};
  memory.folders["/home/u"] = {{"u.jpg"}, {}};
  FakeView v;
  v.folder = "/";
  v.parent = true;
  EngineFiles through(memory);
  engine::ListEngine e(through, collator, v);
  e.BuildList("", "");
  EXPECT_EQ(e.BaseLevel(), 0);
  EXPECT_THAT(Lines(v.list), ElementsAreArray({"/x.jpg", "/home/h.jpg"}));
}

TEST(CountSeparators, CountsThePathSeparator) {
  EXPECT_EQ(engine::CountSeparators(""), 0);
  EXPECT_EQ(engine::CountSeparators("/"), 1);
  EXPECT_EQ(engine::CountSeparators("/home/u/pics/"), 4);
  EXPECT_EQ(engine::CountSeparators("C:\\parent"), 0);
}

}  // namespace
}  // namespace vorandelix::testing
