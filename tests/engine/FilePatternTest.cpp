#include <gtest/gtest.h>

#include "engine/FilePattern.h"
#include "host/Host.h"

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

// Letter case is ignored for every letter, with the system's own case
// mapping (ICU on Linux, the system's on Windows): both give these answers.
// Names used to match only when they differed in ASCII letters.
TEST(FilePattern, IgnoresTheCaseOfEveryLetter) {
  const auto folding = host::MakeTextCollator();
  struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"\xC3\x89*.JPG", "\xC3\xA9t\xC3\xA9.jpg", true},    // É*.JPG ~ été.jpg
      {"*.jpg", "\xC3\x89T\xC3\x89.JPG", true},               // ÉTÉ.JPG
      {"\xC3\xA9t\xC3\xA9.*", "\xC3\x89T\xC3\x89.png", true},
      {"\xC3\x96lbild*", "\xC3\xB6LBILD 2.jpg", true},        // Ölbild* ~ öLBILD
      {"\xC3\x96lbild*", "Olbild.jpg", false},                  // no accent folding
      {"*\xCE\xA3*", "\xCF\x83\xCE\xBF\xCF\x82.jpg", true},   // *Σ* ~ σος
      {"\xCE\xB8\xCE\xAC\xCE\xBB\xCE\xB1\xCF\x83\xCF\x83\xCE\xB1.jpg",
       "\xCE\x98\xCE\x86\xCE\x9B\xCE\x91\xCE\xA3\xCE\xA3\xCE\x91.JPG", true},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0?.jpg",
       "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\xC3\xA9.JPG", true},
      {"?.jpg", "\xC3\x89.JPG", true},                          // one letter
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA*", "\xC5\x82\xC3\x93" "D\xC5\xB9.png", true},  // Łódź
      {"*.jpg", "\xE5\x86\x99\xE7\x9C\x9F.JPG", true},        // 写真.JPG
      {"\xE5\x86\x99*", "\xE7\x9C\x9F.jpg", false},
  };
  for (const auto& c : cases) {
    const auto pattern = FilePattern::Parse(c.pattern, nullptr, folding.get());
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
