// The text a list file holds, plain or a playlist, and the list a file
// gives back when it is opened. Paths are written here with '/' from a root
// "/"; P() puts them in the system's own form ("C:\..." on Windows).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ListFile.h"
#include "host/Platform.h"

namespace vorandelix::testing {
namespace {

using engine::ListFile;
using engine::ListFormat;

std::string P(std::string path) {
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') path = "C:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

// The text of `lines`, each ending with the system's line end.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += P(line) + std::string(host::kLineEnd);
  return text;
}

const std::string kPlaylist = "/lib/lists/show.m3u8";

struct WriteCase {
  const char* name;
  ListFile file;
  std::string list;
  std::string expected;
};

TEST(ListFileText, WritesTheListInTheFormatOfItsFile) {
  const ListFile plain{.name = P("/lib/lists/show.txt")};
  const ListFile full{.name = P(kPlaylist), .format = ListFormat::M3u8};
  const ListFile relative{.name = P(kPlaylist), .format = ListFormat::M3u8, .relativePaths = true};
  const std::string header = "#EXTM3U" + std::string(host::kLineEnd);
  const WriteCase cases[] = {
      // The plain list is exactly the text shown, blank lines and a last
      // line without its line end included.
      {"plain", plain, Text({"/lib/a.jpg", "", "/lib/x/y.jpg"}) + P("/lib/z.jpg"),
       Text({"/lib/a.jpg", "", "/lib/x/y.jpg"}) + P("/lib/z.jpg")},
      {"playlist, full paths", full, Text({"/lib/lists/a.jpg", "/lib/x/y.jpg"}),
       header + Text({"/lib/lists/a.jpg", "/lib/x/y.jpg"})},
      {"playlist, relative",
       relative,
       Text({"/lib/lists/a.jpg", "/lib/lists/sub/b.jpg", "/lib/x/y.jpg", "/lib/x/deep/er/z.jpg"}),
       header + Text({"a.jpg", "sub/b.jpg", "../x/y.jpg", "../x/deep/er/z.jpg"})},
      // Sharing only the root, a file is not of the playlist's library.
      {"playlist, outside the top folder", relative, Text({"/media/usb/c.jpg", "/lib/d.jpg"}),
       header + Text({"/media/usb/c.jpg", "../d.jpg"})},
      // A path that would start with '#' would be a comment.
      {"playlist, a name starting with #", relative, Text({"/lib/lists/#1.jpg"}),
       header + Text({"./#1.jpg"})},
      // Empty lines are no entries; the last line gets its line end.
      {"playlist, blank lines", relative, Text({"", "/lib/lists/a.jpg", "", ""}) +
       P("/lib/lists/b.jpg"), header + Text({"a.jpg", "b.jpg"})},
      // What the user typed that is no full path stays as it was.
      {"playlist, not a full path", relative, Text({"somewhere.jpg"}),
       header + Text({"somewhere.jpg"})},
      {"playlist, empty list", relative, "", header},
#ifdef _WIN32
      {"playlist, another drive", relative, "D:\\pics\\a.jpg\r\nc:\\LIB\\Lists\\b.jpg\r\n",
       header + "D:\\pics\\a.jpg\r\nb.jpg\r\n"},
#endif
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::ListFileText(c.list, c.file), c.expected);
  }
}

struct ReadCase {
  const char* name;
  std::string fileName;
  std::string bytes;
  std::string list;
  ListFormat format;
  bool relative;
  int lines;
};

TEST(ListFromFileText, GivesTheListWithFullPaths) {
  const ReadCase cases[] = {
      {"plain list", "/lib/lists/show.txt", "/lib/a.jpg\n\nb.jpg\n",
       Text({"/lib/a.jpg", "", "b.jpg"}), ListFormat::Plain, false, 3},
      {"plain list with CR LF, last line without its end", "/lib/lists/show.txt",
       "/lib/a.jpg\r\n/lib/b.jpg", Text({"/lib/a.jpg", "/lib/b.jpg"}), ListFormat::Plain, false,
       2},
      {"playlist of full paths", kPlaylist,
       "\xEF\xBB\xBF#EXTM3U\n#EXTINF:3,Beach\n/lib/a.jpg\n\n  \n/lib/x/y.jpg\n",
       Text({"/lib/a.jpg", "/lib/x/y.jpg"}), ListFormat::M3u8, false, 2},
      {"playlist of relative paths", kPlaylist,
       "#EXTM3U\r\na.jpg\r\n./sub/b.jpg\r\n../x/y.jpg\r\n../../../up.jpg\r\n",
       Text({"/lib/lists/a.jpg", "/lib/lists/sub/b.jpg", "/lib/x/y.jpg", "/up.jpg"}),
       ListFormat::M3u8, true, 4},
      {"addresses stay", kPlaylist, "#EXTM3U\nhttps://example.org/a.jpg\n",
       "https://example.org/a.jpg" + std::string(host::kLineEnd), ListFormat::M3u8, false, 1},
      // The header makes a playlist of a file of any name.
      {"header in a .txt", "/lib/lists/show.txt", "#EXTM3U\na.jpg\n",
       Text({"/lib/lists/a.jpg"}), ListFormat::M3u8, true, 1},
      {".m3u without header", "/lib/lists/old.m3u", "a.jpg\n", Text({"/lib/lists/a.jpg"}),
       ListFormat::M3u8, true, 1},
      {"empty file", "/lib/lists/show.txt", "", "", ListFormat::Plain, false, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
#ifdef _WIN32
    // Full paths of the system's own form in the file.
    std::string converted;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      converted += (line.starts_with("/") ? P(line) : line) + (end < bytes.size() ? "\n" : "");
      at = end + 1;
    }
    bytes = converted;
#endif
    const engine::OpenedList opened = engine::ListFromFileText(bytes, P(c.fileName));
    EXPECT_EQ(opened.text, c.list);
    EXPECT_EQ(opened.file.name, P(c.fileName));
    EXPECT_EQ(opened.file.format, c.format);
    EXPECT_EQ(opened.file.relativePaths, c.relative);
    EXPECT_EQ(opened.lines, c.lines);
  }
}

// A playlist written with relative paths opens as the list it was written
// from, and is written back the same.
TEST(ListFromFileText, APlaylistGoesThereAndBackUnchanged) {
  const ListFile file{.name = P(kPlaylist), .format = ListFormat::M3u8, .relativePaths = true};
  const std::string list =
      Text({"/lib/lists/a.jpg", "/lib/x/y.jpg", "/media/usb/c.jpg", "/lib/lists/#1.jpg"});
  const std::string written = engine::ListFileText(list, file);
  const engine::OpenedList opened = engine::ListFromFileText(written, file.name);
  EXPECT_EQ(opened.text, list);
  EXPECT_EQ(opened.file, file);
  EXPECT_EQ(engine::ListFileText(opened.text, opened.file), written);
}

TEST(IsListText, RefusesWhatIsNotText) {
  const struct {
    std::string bytes;
    bool text;
  } cases[] = {
      {"/lib/ä.jpg\n", true},
      {"", true},
      {std::string("/lib/a.jpg\n\0\n", 13), false},
      {"/lib/\xC3(.jpg\n", false},         // a sequence cut short
      {"\xFF\xFE/\0l\0", false},           // UTF-16
      {"/lib/\xC0\xAF.jpg\n", false},      // an overlong '/'
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(engine::IsListText(c.bytes), c.text);
  }
}

TEST(ListFileNamed, TheExtensionDecidesTheFormat) {
  EXPECT_EQ(engine::ListFileNamed("/l/a.m3u8").format, ListFormat::M3u8);
  EXPECT_EQ(engine::ListFileNamed("/l/a.M3U8").format, ListFormat::M3u8);
  EXPECT_EQ(engine::ListFileNamed("/l/a.txt").format, ListFormat::Plain);
  EXPECT_EQ(engine::ListFileNamed("/l/m3u8").format, ListFormat::Plain);
  EXPECT_FALSE(engine::ListFileNamed("/l/a.m3u8").relativePaths);
}

}  // namespace
}  // namespace vorandelix::testing
