#pragma once

// The list engine on a small real tree with the awkward cases of real trees
// in it, for the tests of what a build lists and how it runs.

#include <chrono>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vorandelix::testing {

// The full paths of `relative` paths in `tree`: the lines a list of them has.
inline std::vector<std::string> PathsIn(const TreeBuilder& tree,
                                        const std::vector<std::string>& relative) {
  std::vector<std::string> lines;
  for (const std::string& r : relative) lines.push_back(tree.Path(r));
  return lines;
}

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
    return PathsIn(tree, relative);
  }

  TreeBuilder tree;
  FaultyFileSystem files;
  EngineFiles engineFiles{files};
  host::IcuCollator collator{"en"};
  FakeView view;
  engine::ListEngine engine{engineFiles, collator, view};
};

// What level 1 of the tree lists, in order.
inline const std::vector<std::string> kLevel1 = {
    "A/a1.jpg", "A/IMG_2.jpg", "A/IMG_10.JPG", "A/pic-link.jpg",
    "empty/e.jpg", "Ölbild/über.jpg"};

}  // namespace vorandelix::testing
