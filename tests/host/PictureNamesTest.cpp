// Which lines of a list name pictures, videos or sound: it decides which
// program plays it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/Player.h"

namespace vorandelix::host {
namespace {

// One parameter of PictureNameTest: a path and whether IsPictureName should accept it.
struct NameCase {
  const char* name;
  bool picture;
};

// gtest calls PrintTo when it shows a parameter, so a failure names the path in quotes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class PictureNameTest : public ::testing::TestWithParam<NameCase> {};

// IsPictureName goes by the extension after the last dot, in any case.
TEST_P(PictureNameTest, ByExtensionInAnyCase) {
  EXPECT_EQ(IsPictureName(GetParam().name), GetParam().picture) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, PictureNameTest,
    ::testing::Values(NameCase{"/photos/a.jpg", true}, NameCase{"/photos/IMG_1.JPG", true},
                      NameCase{"C:\\photos\\scan.TiFf", true}, NameCase{"b.webp", true},
                      NameCase{"/music/song.mp3", false}, NameCase{"/films/clip.mp4", false},
                      // The dot is in a folder's name, not the file's.
                      NameCase{"/photos.jpg/readme", false}, NameCase{"C:\\a.png\\b", false},
                      NameCase{"/photos/jpg", false}, NameCase{"/photos/a.", false},
                      NameCase{"/photos/a.jpgg", false}, NameCase{"", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      // Test names keep only ASCII letters and digits, behind the case's index. The index keeps
      // names unique: "/photos/a.jpg" at index 0 becomes "0_photosajpg", and "" at index 11
      // becomes "11_".
      std::string name;
      for (const char c : std::string(info.param.name)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
      }
      return std::to_string(info.index) + "_" + name;
    });

// HasPictureLine is true if any line of the list names a picture. Empty lines and an empty list
// are false.
TEST(HasPictureLineTest, AnyLineOfTheList) {
  EXPECT_TRUE(HasPictureLine("/m/a.mp3\n/m/b.ogg\n/p/c.png\n"));
  EXPECT_TRUE(HasPictureLine("/m/a.mp3\r\n/p/c.PNG\r\n"));  // Windows line ends
  EXPECT_TRUE(HasPictureLine("/p/last.gif"));                // no line end after the last
  EXPECT_FALSE(HasPictureLine("/m/a.mp3\n/v/b.mkv\n"));
  EXPECT_FALSE(HasPictureLine("\n\n"));
  EXPECT_FALSE(HasPictureLine(""));
}

// Videos and sound: a list with them and pictures goes to mpv.
TEST(VideoOrSoundNameTest, ByExtensionInAnyCase) {
  // Extensions match in any case, including longer ones such as "m2ts".
  for (const char* name : {"/films/clip.mp4", "/films/CLIP.MKV", "C:\\music\\song.Flac",
                           "/m/a.mp3", "/m/b.opus", "/v/c.webm", "/v/d.m2ts"}) {
    EXPECT_TRUE(IsVideoOrSoundName(name)) << name;
  }
  // A dot in a folder's name, a bare "mp4" and ".ts" are none of them video or sound.
  for (const char* name : {"/photos/a.jpg", "/films.mp4/readme", "/films/mp4", "/d/notes.txt",
                           "/d/code.ts", ""}) {
    EXPECT_FALSE(IsVideoOrSoundName(name)) << name;
  }
}

// Same rules as HasPictureLine, for video or sound lines: a "\r\n" line end or a missing final
// line end still counts.
TEST(HasVideoOrSoundLineTest, AnyLineOfTheList) {
  EXPECT_TRUE(HasVideoOrSoundLine("/p/a.jpg\n/v/b.mkv\n"));
  EXPECT_TRUE(HasVideoOrSoundLine("/p/a.jpg\r\n/m/b.OGG\r\n"));
  EXPECT_TRUE(HasVideoOrSoundLine("/p/a.jpg\n/m/last.wav"));
  EXPECT_FALSE(HasVideoOrSoundLine("/p/a.jpg\n\n/p/b.png\n"));
  EXPECT_FALSE(HasVideoOrSoundLine(""));
}

}  // namespace
}  // namespace vorandelix::host
