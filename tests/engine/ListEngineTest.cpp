// What a build lists: the levels chosen, the file pattern, Append, the
// order, and the names and trees a list must cope with.

#include <algorithm>
#include <cstdio>

#include "EngineTest.h"
#include "host/Platform.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;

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

TEST_F(EngineTest, NamesThatCannotBeListLinesAreLeftOutAndCounted) {
  TreeBuilder t;
  t.File("F/good.jpg").File("F/line\nbreak.jpg").File("F/bad\xff.jpg");
  t.File("bad\nfolder/x.jpg");
  // "1" lists the folder from the file system, "1,2" from the names its
  // scan kept.
  for (const char* levels : {"1", "1,2"}) {
    SCOPED_TRACE(levels);
    FakeView v;
    v.folder = t.Root();
    v.SetLevels(levels);
    engine::ListEngine e(engineFiles, collator, v);
    e.BuildList("", "");
    EXPECT_THAT(Lines(v.list), ElementsAreArray({t.Path("F/good.jpg")}));
    EXPECT_EQ(v.report.fileCount, 1);
    EXPECT_EQ(v.report.foldersProcessed, 1);
    EXPECT_EQ(v.report.namesLeftOut, 3);
  }
}

TEST_F(EngineTest, PathsLongerThanTheSystemOpensAreLeftOutAndCounted) {
  // Made in memory: no real folder holds a path this long.
  MemoryFileSystem memory;
  const std::string folder = "/r/" + std::string(200, 'd');
  const auto name = [&](std::size_t pathBytes) {
    return std::string(pathBytes - folder.size() - 1 - 4, 'x') + ".jpg";
  };
  const std::string longest = name(host::kMaxListedPath);
  memory.folders["/r"].folders = {std::string(200, 'd')};
  memory.folders[folder].files = {longest, name(host::kMaxListedPath + 1),
                                  name(host::kMaxListedPath + 100), "short.jpg"};
  // "1" lists the folder from the file system, "1,2" from the names its
  // scan kept.
  for (const char* levels : {"1", "1,2"}) {
    SCOPED_TRACE(levels);
    FakeView v;
    v.folder = "/r";
    v.SetLevels(levels);
    engine::ListEngine e(memory, collator, v);
    e.BuildList("", "");
    EXPECT_THAT(Lines(v.list), ElementsAreArray({folder + "/short.jpg", folder + "/" + longest}));
    EXPECT_EQ(v.report.pathsTooLong, 2);
    EXPECT_EQ(v.report.namesLeftOut, 0);
  }
}

// What a NAS or a disk keeps beside the pictures (thumbnails one folder per
// picture, recycle bins, snapshots) is neither listed nor entered, at any
// level, and counted; the list of names is the user's to change. They used
// to be listed, and a slideshow showed a thumbnail as its second picture.
TEST_F(EngineTest, FoldersLeftOutByName) {
  MemoryFileSystem memory;
  memory.folders["/lib"].folders = {"2024", "@eaDir", "#recycle", "#snapshot", "$RECYCLE.BIN",
                                    "System Volume Information"};
  memory.folders["/lib/2024"].files = {"a.jpg"};
  memory.folders["/lib/2024"].folders = {"@eaDir"};
  memory.folders["/lib/2024/@eaDir"].folders = {"a.jpg"};
  memory.folders["/lib/2024/@eaDir/a.jpg"].files = {"SYNOFILE_THUMB_XL.jpg"};
  for (const char* junk :
       {"@eaDir", "#recycle", "#snapshot", "$RECYCLE.BIN", "System Volume Information"}) {
    memory.folders["/lib/" + std::string(junk)].files = {"x.jpg"};
  }
  struct {
    const char* leaveOut;
    std::vector<std::string> lines;
    std::int64_t leftOut;
  } cases[] = {
      {nullptr, {"/lib/2024/a.jpg"}, 6},  // the default list
      {"",
       {"/lib/#recycle/x.jpg", "/lib/#snapshot/x.jpg", "/lib/$RECYCLE.BIN/x.jpg",
        "/lib/2024/@eaDir/a.jpg/SYNOFILE_THUMB_XL.jpg", "/lib/2024/a.jpg", "/lib/@eaDir/x.jpg",
        "/lib/System Volume Information/x.jpg"},
       0},
      // Letter case is ignored, as in the file pattern; several names, and
      // spaces around them, as the pattern box takes them.
      {"@EADIR ; #*",
       {"/lib/$RECYCLE.BIN/x.jpg", "/lib/2024/a.jpg", "/lib/System Volume Information/x.jpg"},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaveOut == nullptr ? "default" : c.leaveOut);
    FakeView v;
    v.folder = "/lib";
    v.SetLevels("all");
    if (c.leaveOut != nullptr) v.leaveOut = c.leaveOut;
    EngineFiles through(memory);
    engine::ListEngine e(through, collator, v);
    e.BuildList("", "");
    std::vector<std::string> lines = Lines(v.list);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(v.report.foldersLeftOut, c.leftOut);
  }

  // The folder the user opened is listed whatever its name.
  FakeView own;
  own.folder = "/lib/@eaDir";
  own.parent = true;
  engine::ListEngine e(memory, collator, own);
  e.BuildList("", "");
  EXPECT_THAT(Lines(own.list), ElementsAreArray({"/lib/@eaDir/x.jpg"}));

  // A path is no folder name: the build is refused and the list kept.
  FakeView path;
  path.folder = "/lib";
  path.list = "kept\n";
  path.leaveOut = "@eaDir;2024/@eaDir";
  engine::ListEngine refused(memory, collator, path);
  refused.BuildList("", "");
  EXPECT_EQ(path.report.end, engine::BuildEnd::Refused);
  EXPECT_EQ(path.report.failure, engine::BuildFailure::LeaveOutRefused);
  EXPECT_EQ(path.report.pattern, "@eaDir;2024/@eaDir");
  EXPECT_EQ(path.list, "kept\n");
}

// A list that comes out empty counts the folder's own files that match
// when Parent Folder is not ticked, the likeliest reason; otherwise it does
// not read the folder again.
TEST_F(EngineTest, AnEmptyListCountsTheFoldersOwnMatches) {
  MemoryFileSystem memory;
  memory.folders["/day3"].files = {"a.jpg", "b.JPG", "notes.txt"};
  struct {
    const char* pattern;
    bool parent;
    std::int64_t matches;
  } cases[] = {{"*.jpg", false, 2}, {"*.png", false, 0}, {"*.jpg", true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + (c.parent ? ", Parent Folder" : ""));
    FakeView v;
    v.folder = "/day3";
    v.parent = c.parent;
    v.pattern = c.pattern;
    EngineFiles through(memory);
    engine::ListEngine e(through, collator, v);
    e.BuildList("", "");
    EXPECT_EQ(v.report.end, engine::BuildEnd::Finished);
    EXPECT_EQ(v.report.startFolderMatches, c.matches);
    EXPECT_EQ(v.report.foldersToList, c.parent ? 1 : 0);
  }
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

// A big run reaches the list in pieces; ordered other than by name, it is
// still put in order as one run, not piece by piece.
TEST_F(EngineTest, ARunHandedOverInPiecesIsOrderedWhole) {
  MemoryFileSystem memory;
  auto& top = memory.folders["/big"];
  constexpr int kMany = 80000;  // a few megabytes of lines
  std::vector<std::string> byName;
  for (int i = 0; i < kMany; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "IMG_%06d_with_a_longer_name.jpg", i);
    top.files.push_back(name);
    byName.push_back(std::string("/big/") + name);
  }
  EngineFiles through(memory);
  for (const auto order : {engine::ListOrder::Name, engine::ListOrder::Shuffle}) {
    SCOPED_TRACE(order == engine::ListOrder::Name ? "name" : "shuffle");
    FakeView v;
    v.folder = "/big";
    v.parent = true;
    v.order = order;
    v.seed = 1;
    engine::ListEngine e(through, collator, v);
    e.BuildList("", "");
    std::vector<std::string> lines = Lines(v.list);
    ASSERT_EQ(lines.size(), byName.size());
    if (order == engine::ListOrder::Name) {
      EXPECT_EQ(lines, byName);
      continue;
    }
    // Lines of the run's last quarter are among its first hundred.
    const auto late = std::count_if(lines.begin(), lines.begin() + 100,
                                    [&](const std::string& l) { return l >= byName[kMany * 3 / 4]; });
    EXPECT_GT(late, 10);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, byName);
  }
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
