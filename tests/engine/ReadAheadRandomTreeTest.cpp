// The read-ahead file system against random real trees: the engine lists
// the same through it as without it.

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReadAheadTestSupport.h"

namespace vorandelix::testing {
namespace {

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
