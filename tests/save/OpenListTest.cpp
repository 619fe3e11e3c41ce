// Open List through the engine on the real file system, and playlists
// saved and saved again: what the list and its file become, what is
// refused, and a read that does not answer.

#include <functional>
#include <string>
#include <vector>

#include "SaveTestSupport.h"

namespace vorandelix::testing {
namespace {

struct Opener {
  host::PosixFileSystem files;
  ByteCollator collator;
  FakeView view;
  ListEngine engine{files, collator, view};
};

TEST(OpenList, PutsTheFilesListInPlaceAndSaveWritesItBackTheSameWay) {
  TreeBuilder folder;
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    std::string list;
    engine::ListFormat format;
  } cases[] = {
      {"plain list", "lists/show.txt", "/p/a.jpg\n/p/b.jpg\n", "/p/a.jpg\n/p/b.jpg\n",
       engine::ListFormat::Plain},
      {"relative playlist", "lists/show.m3u8", "#EXTM3U\na.jpg\n../pics/b.jpg\n",
       folder.Path("lists/a.jpg") + "\n" + folder.Path("pics/b.jpg") + "\n",
       engine::ListFormat::M3u8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.File(c.file, c.bytes);
    Opener program;
    program.view.list = "/old/list.jpg\n";
    ASSERT_TRUE(program.engine.OpenList(folder.Path(c.file)));
    EXPECT_EQ(program.view.list, c.list);
    EXPECT_EQ(program.engine.ListFileName(), folder.Path(c.file));
    EXPECT_EQ(program.engine.CurrentListFile().format, c.format);
    EXPECT_EQ(program.engine.FileCount(), 2);
    EXPECT_TRUE(program.view.openFailures.empty());

    // Save List writes to the file opened, without asking, as it was.
    ASSERT_TRUE(program.engine.SaveList());
    EXPECT_EQ(program.view.fileNameAsked, 0);
    EXPECT_EQ(ReadFile(folder.Path(c.file)), c.bytes);
  }
}

// Save List As a playlist, relative paths chosen: the file is a playlist,
// and so is every later Save List to it; a New List forgets it.
TEST(OpenList, SaveAsPlaylistKeepsItsFormatForSaveList) {
  TreeBuilder folder;
  folder.Folder("lists");
  Opener program;
  program.view.list = folder.Path("pics/a.jpg") + "\n";
  program.view.fileNameAnswers.push_back(folder.Path("lists/show.m3u8"));
  program.view.relativePathsAnswer = true;
  ASSERT_TRUE(program.engine.SaveListAs());
  EXPECT_EQ(ReadFile(folder.Path("lists/show.m3u8")), "#EXTM3U\n../pics/a.jpg\n");

  program.view.list += folder.Path("lists/b.jpg") + "\n";
  ASSERT_TRUE(program.engine.SaveList());
  EXPECT_EQ(program.view.fileNameAsked, 1);
  EXPECT_EQ(ReadFile(folder.Path("lists/show.m3u8")), "#EXTM3U\n../pics/a.jpg\nb.jpg\n");

  // A plain name writes the plain list, whatever the last file was.
  program.view.fileNameAnswers.push_back(folder.Path("lists/plain.txt"));
  ASSERT_TRUE(program.engine.SaveListAs());
  EXPECT_EQ(ReadFile(folder.Path("lists/plain.txt")), program.view.list);
}

TEST(OpenList, WhatCannotBeReadOrIsNotTextChangesNothing) {
  TreeBuilder folder;
  folder.File("nul.txt", std::string("/p/a.jpg\n\0\n", 12));
  folder.File("latin1.txt", "/p/caf\xE9.jpg\n");
  folder.File("picture.jpg", "\xFF\xD8\xFF\xE0");
  folder.Folder("a folder.txt");
  const struct {
    const char* name;
    std::string file;
    std::error_code error;
    bool notText;
  } cases[] = {
      {"missing", folder.Path("missing.txt"), std::make_error_code(std::errc::no_such_file_or_directory),
       false},
      {"a folder", folder.Path("a folder.txt"), host::Problem::NotOrdinaryFile, false},
      // A device would never end.
      {"a device", "/dev/zero", host::Problem::NotOrdinaryFile, false},
      {"NUL bytes", folder.Path("nul.txt"), {}, true},
      {"not UTF-8", folder.Path("latin1.txt"), {}, true},
      {"a picture", folder.Path("picture.jpg"), {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Opener program;
    program.view.list = "/old/list.jpg\n";
    program.view.fileNameAnswers.push_back(folder.Path("kept.txt"));
    ASSERT_TRUE(program.engine.SaveList());
    EXPECT_FALSE(program.engine.OpenList(c.file));
    ASSERT_EQ(program.view.openFailures.size(), 1u);
    const engine::OpenFailure& failure = program.view.openFailures[0];
    EXPECT_EQ(failure.file, c.file);
    EXPECT_EQ(failure.error, c.error);
    EXPECT_EQ(failure.notText, c.notText);
    EXPECT_EQ(program.view.list, "/old/list.jpg\n");
    EXPECT_EQ(program.engine.ListFileName(), folder.Path("kept.txt"));
  }
}

// The host reads the whole file, and nothing of one over the limit.
TEST(ReadFile, ReadsAWholeFileWithinTheLimit) {
  TreeBuilder folder;
  folder.File("list.txt", "/p/a.jpg\n/p/b.jpg\n");
  host::PosixFileSystem files;
  const struct {
    std::size_t limit;
    std::error_code error;
  } cases[] = {{18, {}}, {17, std::make_error_code(std::errc::file_too_large)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    std::string contents = "left over";
    EXPECT_EQ(files.ReadFile(folder.Path("list.txt"), c.limit, contents), c.error);
    EXPECT_EQ(contents, c.error ? "" : "/p/a.jpg\n/p/b.jpg\n");
  }
}

// A file system whose reader never gets to the job: a share that does not
// answer.
class HungRead : public host::PosixFileSystem {
 public:
  void Submit(std::function<void(FileSystem&)> job) override { held_.push_back(std::move(job)); }

 private:
  std::vector<std::function<void(FileSystem&)>> held_;
};

TEST(OpenList, AReadThatDoesNotAnswerIsGivenUpAtStop) {
  HungRead files;
  ByteCollator collator;
  FakeView view;
  ListEngine engine{files, collator, view};
  view.list = "/old/list.jpg\n";
  int waits = 0;
  view.onOpenWaiting = [&](const std::string& file) {
    EXPECT_EQ(file, "/share/list.txt");
    EXPECT_TRUE(engine.Opening());
    return ++waits < 3;
  };
  EXPECT_FALSE(engine.OpenList("/share/list.txt"));
  EXPECT_EQ(waits, 3);
  ASSERT_EQ(view.openFailures.size(), 1u);
  EXPECT_TRUE(view.openFailures[0].gaveUp);
  EXPECT_FALSE(engine.Opening());
  EXPECT_EQ(view.list, "/old/list.jpg\n");
  EXPECT_EQ(engine.ListFileName(), "");
}

TEST(OpenList, IsRefusedDuringABuild) {
  TreeBuilder folder;
  folder.File("pics/a.jpg").File("list.txt", "/p/other.jpg\n");
  Opener program;
  program.view.folder = folder.Root();
  program.engine.SetYieldInterval(std::chrono::milliseconds(0));
  bool opened = true;
  program.view.onYield = [&](FakeView&, int yield) {
    if (yield == 1) opened = program.engine.OpenList(folder.Path("list.txt"));
  };
  program.engine.BuildList("", "");
  EXPECT_FALSE(opened);
  ASSERT_EQ(program.view.openFailures.size(), 1u);
  EXPECT_TRUE(program.view.openFailures[0].busy);
  EXPECT_EQ(program.view.list, folder.Path("pics/a.jpg") + "\n");
  EXPECT_EQ(program.engine.ListFileName(), "");
}

}  // namespace
}  // namespace vorandelix::testing
