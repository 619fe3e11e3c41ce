// Which folders a build enters and how it says what it could not: folders
// that cannot be read, links, folders of one identity and the system's
// views.

#include <cstring>

#include "EngineTest.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;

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

}  // namespace
}  // namespace vorandelix::testing
