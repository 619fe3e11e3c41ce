// The tree builder the other tests stand on: paths in the system's form,
// names beyond ASCII as given, and a removal that takes everything it made,
// write-protected parts included, and nothing a link leads to. Root may
// remove anything, so the removal shows only for another user: on Linux the
// tests run again as one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/TreeBuilder.h"

namespace vorandelix::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(TreeBuilder::FsPath(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TreeBuilder, MakesWhatItIsToldWhereItsPathsSay) {
  TreeBuilder tree;
  const std::string sep(1, TreeBuilder::kSeparator);
  tree.File("a/b/c.jpg").File("\xC3\x96lbild/\xE6\x97\xA5\xE6\x9C\xAC.jpg", "bytes")
      .Folder("empty");

  EXPECT_TRUE(fs::is_directory(TreeBuilder::FsPath(tree.Root())));
  EXPECT_EQ(tree.Path(""), tree.Root());
  EXPECT_EQ(tree.Path("a/b/c.jpg"), tree.Root() + sep + "a" + sep + "b" + sep + "c.jpg");
  EXPECT_EQ(Contents(tree.Path("a/b/c.jpg")), "x");
  EXPECT_EQ(Contents(tree.Path("\xC3\x96lbild/\xE6\x97\xA5\xE6\x9C\xAC.jpg")), "bytes");
  EXPECT_TRUE(fs::is_directory(TreeBuilder::FsPath(tree.Path("empty"))));
  // The names on disk are the names given, not their bytes read in another
  // code page.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(TreeBuilder::FsPath(tree.Root()))) {
    names.insert(TreeBuilder::Text(entry.path().filename()));
  }
  EXPECT_EQ(names, (std::set<std::string>{"\xC3\x96lbild", "a", "empty"}));

  TreeBuilder other;
  EXPECT_NE(other.Root(), tree.Root());
}

TEST(TreeBuilder, RemovesEverythingItMadeAndNothingALinkLeadsTo) {
  TreeBuilder outside;
  outside.File("keep/kept.jpg");
  std::string root;
  bool linked = false;
  {
    TreeBuilder tree;
    root = tree.Root();
    tree.File("locked/deeper/d.jpg").File("read-only.jpg");
    fs::permissions(TreeBuilder::FsPath(tree.Path("read-only.jpg")), fs::perms::owner_read);
    fs::permissions(TreeBuilder::FsPath(tree.Path("locked/deeper")), fs::perms::none);
    fs::permissions(TreeBuilder::FsPath(tree.Path("locked")),
                    fs::perms::owner_read | fs::perms::owner_exec);
    try {
      tree.Link("out", outside.Path("keep"));
      linked = fs::exists(TreeBuilder::FsPath(tree.Path("out/kept.jpg")));
    } catch (const fs::filesystem_error&) {
      // A system that makes no links: the rest still counts.
    }
  }
  EXPECT_FALSE(fs::exists(TreeBuilder::FsPath(root))) << root;
  EXPECT_EQ(Contents(outside.Path("keep/kept.jpg")), "x")
      << (linked ? "the removal followed the link" : "");
}

}  // namespace
}  // namespace vorandelix::testing
