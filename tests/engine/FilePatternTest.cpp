#include <gtest/gtest.h>

#include "engine/FilePattern.h"

namespace vorandelix::testing {
namespace {

using engine::FilePattern;

TEST(FilePattern, Matches) {
  struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.jpg", "IMG_1.JPG", true},
      {"*.jpg", "holiday.jpg", true},
      {"*.jpg", "holiday.jpeg", false},
      {"*.jpg", "jpg", false},
      {"*.jpg", "photo.jpg.txt", false},
      {"*.*", "README", true},           // also names without a dot
      {"*.*", "a.b", true},
      {"?.jpg", "é.jpg", true},          // one character, not one byte
      {"?.jpg", "ab.jpg", false},
      {"IMG_*", "img_0001.png", true},
      {"*a*b", "xaxaxb", true},
      {"*a*b", "xaxbx", false},
      {"a*", "A", true},
      {"*.jpg;*.png", "x.PNG", true},
      {"*.jpg ; *.png", "x.png", true},
      {"*.jpg;*.png", "x.gif", false},
      {"*.tif?", "scan.TIFF", true},
      {"*.tif?", "scan.tif", false},
  };
  for (const auto& c : cases) {
    const auto pattern = FilePattern::Parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->Matches(c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

TEST(FilePattern, RefusesWhatIsNotAPattern) {
  struct {
    const char* text;
    engine::PatternProblem problem;
  } cases[] = {
      {"", engine::PatternProblem::Empty},
      {" ; ;", engine::PatternProblem::Empty},
      {"../*.jpg", engine::PatternProblem::HasSeparator},
      {"/etc/*", engine::PatternProblem::HasSeparator},
      {"pics\\*.jpg", engine::PatternProblem::HasSeparator},
  };
  for (const auto& c : cases) {
    engine::PatternProblem problem = engine::PatternProblem::None;
    EXPECT_FALSE(FilePattern::Parse(c.text, &problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

}  // namespace
}  // namespace vorandelix::testing
