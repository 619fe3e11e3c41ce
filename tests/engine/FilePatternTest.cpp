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
    const char* problemStart;
  } cases[] = {
      {"", "The file pattern is empty"},
      {" ; ;", "The file pattern is empty"},
      {"../*.jpg", "The file pattern \"../*.jpg\" contains a folder separator"},
      {"/etc/*", "The file pattern \"/etc/*\" contains a folder separator"},
      {"pics\\*.jpg", "The file pattern \"pics\\*.jpg\" contains a folder separator"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(FilePattern::Parse(c.text, &problem)) << c.text;
    EXPECT_EQ(problem.rfind(c.problemStart, 0), 0u) << problem;
  }
}

}  // namespace
}  // namespace vorandelix::testing
