// Saving the list through the engine, with a scripted stand-in for the
// windows and the real file system on temporary folders: when the file
// dialog is shown, where the list goes and what the file holds.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SaveTestSupport.h"

namespace vorandelix::testing {
namespace {

// --- When the dialog is shown and where the list goes --------------------------

enum class Command { Save, SaveAs };

struct Step {
  Command command;
  // What the dialog answers ("" = Cancel); nothing when the dialog must not
  // be shown at all.
  std::optional<std::string> dialog;
  // The file the list text must now be in; "" when nothing is written.
  std::string writes;
};

struct FlowCase {
  const char* name;
  std::vector<Step> steps;
};

const FlowCase kFlowCases[] = {
    {"FirstSaveAsksLaterSavesGoToTheSameFile",
     {{Command::Save, "a.txt", "a.txt"},
      {Command::Save, std::nullopt, "a.txt"},
      {Command::Save, std::nullopt, "a.txt"}}},
    {"SaveAsAsksAgainAndLaterSavesUseTheNewName",
     {{Command::Save, "a.txt", "a.txt"},
      {Command::SaveAs, "b.txt", "b.txt"},
      {Command::Save, std::nullopt, "b.txt"}}},
    {"SaveAsFirstAsksOnce",
     {{Command::SaveAs, "a.txt", "a.txt"},
      {Command::Save, std::nullopt, "a.txt"}}},
    {"CancelledFirstSaveWritesNothingAndAsksAgain",
     {{Command::Save, "", ""},
      {Command::Save, "", ""},
      {Command::Save, "a.txt", "a.txt"}}},
    // A cancelled Save As forgets the old name too: saving then must not
    // quietly go back to the file chosen before.
    {"SaveAfterCancelledSaveAsAsksAgain",
     {{Command::Save, "a.txt", "a.txt"},
      {Command::SaveAs, "", ""},
      {Command::Save, "b.txt", "b.txt"},
      {Command::Save, std::nullopt, "b.txt"}}},
    {"SaveAsOntoTheFileInUse",
     {{Command::Save, "a.txt", "a.txt"},
      {Command::SaveAs, "a.txt", "a.txt"}}},
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class SaveFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(SaveFlow, AsksWhenItShouldAndWritesWhereItShould) {
  TreeBuilder folder;
  Program program;
  std::map<std::string, std::string> expected;  // the folder's files
  std::string chosen;

  int number = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(++number));
    program.view.list = "/photos/step " + std::to_string(number) +
                            ".jpg\n/photos/more.jpg\n";
    const int shownBefore = program.view.fileNameAsked;
    if (step.dialog) {
      program.view.fileNameAnswers.push_back(
          step.dialog->empty() ? "" : folder.Path(*step.dialog));
    }

    if (step.command == Command::Save) {
      program.SaveList();
    } else {
      program.SaveListAs();
    }

    EXPECT_EQ(program.view.fileNameAsked - shownBefore, step.dialog ? 1 : 0)
        << "the save dialog was shown when it should not be, or not shown";
    if (step.dialog) chosen = step.dialog->empty() ? "" : folder.Path(*step.dialog);
    if (!step.writes.empty()) expected[step.writes] = program.view.list;
    EXPECT_EQ(Snapshot(folder.Root()), expected)
        << "folder holds:\n" << Describe(Snapshot(folder.Root()))
        << "expected:\n" << Describe(expected);
    EXPECT_EQ(program.engine.ListFileName(), chosen);
    EXPECT_TRUE(program.view.saveFailures.empty())
        << program.view.saveFailures.front().error.message();
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveFlow, ::testing::ValuesIn(kFlowCases),
                         [](const auto& info) { return info.param.name; });

// --- What the file holds -------------------------------------------------------

struct ContentCase {
  const char* name;
  std::optional<std::string> oldFile;  // what is there before the save
  std::string listText;
};

const std::string kLongOldList = [] {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += "/old/photos/IMG_" + std::to_string(i) + ".JPG\n";
  }
  return text;
}();

const ContentCase kContentCases[] = {
    {"EmptyListSavesEmptyFile", std::nullopt, ""},
    // Nothing is added after the text: a line end the user removed from the
    // last line stays removed.
    {"NoLineEndAddedAfterTheText", std::nullopt, "/p/a.jpg\n/p/b.jpg"},
    {"TextKeptByteForByte", std::nullopt,
     "/p/Ærø å/Ünïcödé.jpg\n/p/two  spaces.PNG\n/p/tab\there.jpg\n\n"},
    // A longer old file must not leave its tail behind the new text.
    {"ExistingFileOverwrittenWithoutQuestion", kLongOldList, "/p/new.jpg\n"},
    {"ExistingFileEmptiedByEmptyList", kLongOldList, ""},
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class SaveContents : public ::testing::TestWithParam<ContentCase> {};

TEST_P(SaveContents, FileHoldsExactlyTheListText) {
  const ContentCase& c = GetParam();
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  if (c.oldFile) WriteFile(target, *c.oldFile);
  Program program;
  program.view.list = c.listText;
  program.view.fileNameAnswers.push_back(target);

  program.SaveList();

  EXPECT_EQ(ReadFile(target), c.listText);
  EXPECT_EQ(program.view.fileNameAsked, 1) << "no question besides the dialog";
  EXPECT_TRUE(program.view.saveFailures.empty()) << program.view.saveFailures.front().error.message();
  EXPECT_EQ((std::map<std::string, std::string>{{"list.txt", c.listText}}),
            Snapshot(folder.Root()))
      << "a temporary file was left behind:\n"
      << Describe(Snapshot(folder.Root()));
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveContents,
                         ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return info.param.name; });

// A save pressed while a new list is being built used to write the emptied
// list over the list file; Save List As used to forget the file's name first.
// A new list is held by no file until it is saved: Save List asks for a
// name instead of writing the new list over the old list's file. (The old
// name used to stay, and Ctrl+S replaced a list of videos with pictures.)
TEST(SaveList, ANewListHasNoFileAndAnAppendedOneKeepsItsFile) {
  TreeBuilder folder;
  fs::create_directory(folder.Path("photos"));
  fs::create_directory(folder.Path("photos/trip"));
  WriteFile(folder.Path("photos/trip/a.jpg"), "");
  const std::string videos = folder.Path("media.txt");

  FakeView view;
  host::PosixFileSystem files;
  ByteCollator collator;
  ListEngine engine{files, collator, view};
  view.list = "/videos/a.mp4\n";
  view.fileNameAnswers.push_back(videos);
  ASSERT_TRUE(engine.SaveList());

  engine.BuildList(folder.Path("photos"), "append");
  EXPECT_EQ(engine.ListFileName(), videos);
  engine.BuildList(folder.Path("photos"), "");
  EXPECT_EQ(engine.ListFileName(), "");
  EXPECT_FALSE(engine.SaveList());  // the dialog is cancelled
  EXPECT_EQ(view.fileNameAsked, 2);
  EXPECT_EQ(ReadFile(videos), "/videos/a.mp4\n");
}

// The real file system, except that a save runs on a thread of its own and
// its write waits until Release(), as on a share that has stopped
// answering.
class HungSave final : public host::PosixFileSystem {
 public:
  ~HungSave() override {
    Release();
    for (std::thread& job : jobs_) job.join();
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  void Submit(std::function<void(FileSystem&)> job) override {
    jobs_.emplace_back([this, job = std::move(job)] { job(*this); });
  }
  std::error_code ReplaceFile(const std::string& path, std::string_view contents,
                              std::string& keptCopy) override {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return released_; });
    }
    return PosixFileSystem::ReplaceFile(path, contents, keptCopy);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  std::vector<std::thread> jobs_;
};

// A save to a share that stops answering holds nothing: the windows are
// kept alive while it waits, Stop gives it up and says so, and a save that
// comes back later writes nothing over what the user was told is not
// saved. (The save wrote on the window's thread: 10.5 s frozen.)
TEST(SaveList, ASaveThatDoesNotAnswerIsGivenUpAtStop) {
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  HungSave files;
  FakeView view;
  ByteCollator collator;
  ListEngine engine{files, collator, view};
  view.list = "/p/a.jpg\n";
  view.fileNameAnswers.push_back(target);
  int waits = 0;
  view.onSaveWaiting = [&](const std::string& file) {
    EXPECT_EQ(file, target);
    EXPECT_TRUE(engine.Saving());
    return ++waits < 3;
  };
  EXPECT_FALSE(engine.SaveList());
  EXPECT_EQ(waits, 3);
  ASSERT_EQ(view.saveFailures.size(), 1u);
  EXPECT_TRUE(view.saveFailures[0].gaveUp);
  EXPECT_EQ(view.saveFailures[0].file, target);
  EXPECT_FALSE(engine.Saving());

  files.Release();
  view.onSaveWaiting = nullptr;
  EXPECT_TRUE(engine.SaveList());
  EXPECT_EQ(ReadFile(target), "/p/a.jpg\n");
}

TEST(SaveDuringBuild, IsRefusedAndLeavesTheFileAndItsNameAlone) {
  for (const bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs ? "Save List As" : "Save List");
    TreeBuilder folder;
    fs::create_directory(folder.Path("photos"));
    fs::create_directory(folder.Path("photos/trip"));
    WriteFile(folder.Path("photos/trip/a.jpg"), "");
    const std::string target = folder.Path("list.txt");

    FakeView view;
    host::PosixFileSystem files;
    ByteCollator collator;
    ListEngine engine{files, collator, view};
    engine.SetYieldInterval(std::chrono::milliseconds(0));
    view.list = "/old/list.jpg\n";
    view.fileNameAnswers.push_back(target);
    engine.SaveList();
    ASSERT_EQ(ReadFile(target), "/old/list.jpg\n");

    bool savedDuringBuild = false;
    view.onYield = [&](FakeView&, int) {
      if (std::exchange(savedDuringBuild, true)) return;
      if (saveAs) {
        engine.SaveListAs();
      } else {
        engine.SaveList();
      }
    };
    // Appended to: the list keeps its file (a new list has none).
    engine.BuildList(folder.Path("photos"), "append");

    EXPECT_TRUE(savedDuringBuild) << "the build never yielded";
    EXPECT_EQ(ReadFile(target), "/old/list.jpg\n");
    ASSERT_EQ(view.saveFailures.size(), 1u);
    EXPECT_TRUE(view.saveFailures[0].stillBuilding);
    EXPECT_EQ(engine.ListFileName(), target);
    EXPECT_EQ(view.list, "/old/list.jpg\n" + folder.Path("photos/trip/a.jpg") + "\n");

    engine.SaveList();  // after the build: saved as usual, without asking
    EXPECT_EQ(ReadFile(target), view.list);
    EXPECT_EQ(view.fileNameAsked, 1);
  }
}

}  // namespace
}  // namespace vorandelix::testing
