// Playing a list on Linux: which program plays it, the private copy it reads,
// and the copy's removal once the program has ended. The "installed"
// programs are small shell scripts in a folder of the test's own, which
// report what they were given.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "host/linux/ProgramPlayer.h"
#include "support/TreeBuilder.h"

namespace vorandelix::host {
namespace {

namespace fs = std::filesystem;

struct ChoiceCase {
  std::set<std::string> installed;
  bool pictures;
  std::optional<std::string> chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << (c.pictures ? "pictures," : "no pictures,");
  for (const std::string& program : c.installed) *out << " " << program;
}

class ChoosePlayerTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoosePlayerTest, FirstInstalledInTheListsOrder) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(ChoosePlayerProgram(c.pictures,
                                [&](const std::string& name) { return c.installed.count(name) > 0; }),
            c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Installed, ChoosePlayerTest,
    ::testing::Values(
        ChoiceCase{{"feh", "nsxiv", "mpv"}, true, "feh"},
        ChoiceCase{{"nsxiv", "mpv"}, true, "nsxiv"},
        ChoiceCase{{"mpv"}, true, "mpv"},
        ChoiceCase{{}, true, std::nullopt},
        // A list without a picture (videos, sound) goes to mpv first.
        ChoiceCase{{"feh", "nsxiv", "mpv"}, false, "mpv"},
        ChoiceCase{{"feh", "nsxiv"}, false, "feh"},
        ChoiceCase{{"nsxiv"}, false, "nsxiv"},
        ChoiceCase{{}, false, std::nullopt},
        ChoiceCase{{"sxiv", "eog"}, true, std::nullopt}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
      std::string name = info.param.pictures ? "Pictures" : "NoPictures";
      for (const std::string& program : info.param.installed) name += "_" + program;
      return info.param.installed.empty() ? name + "_none" : name;
    });

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

PlayRequest Request(std::string_view list, std::size_t startLine = 0, PlayOptions options = {}) {
  return {list, startLine, options};
}

class ProgramPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Folder("bin").Folder("temp").Folder("seen");
    root_ = tree_.Root();
  }

  // An "installed" program: a script that writes its arguments, its standard
  // input, the copy of the list and the copy's and its folder's modes into
  // seen/, then waits until seen/end exists, so that the test can look at
  // the copy while the program runs.
  void Install(const std::string& program) {
    const fs::path script = root_ / "bin" / program;
    std::ofstream(script) << "#!/bin/sh\n"
                          << "seen='" << (root_ / "seen").string() << "'\n"
                          << "printf '%s\\n' \"$@\" > \"$seen/args.tmp\"\n"
                          << "cat > \"$seen/stdin\"\n"
                          << "prev=\n"
                          << "for a in \"$@\"; do case \"$a\" in\n"
                          << "  --playlist=*) list=${a#--playlist=} ;;\n"
                          << "esac; [ \"$prev\" = --filelist ] && list=$a; prev=$a; done\n"
                          << "if [ -n \"$list\" ]; then cp \"$list\" \"$seen/copy\";"
                          << " stat -c %a \"$list\" \"$(dirname \"$list\")\" > \"$seen/modes\"; fi\n"
                          << "mv \"$seen/args.tmp\" \"$seen/args\"\n"
                          << "while [ ! -e \"$seen/end\" ]; do sleep 0.02; done\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  ProgramPlayer MakePlayer() const {
    return ProgramPlayer("/nonexistent:" + (root_ / "bin").string(), (root_ / "temp").string());
  }

  // Waits (at most 20 s) until `done` holds.
  template <typename Done>
  static bool WaitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string Seen(const std::string& name) const { return ReadFile(root_ / "seen" / name); }
  bool TempIsEmpty() const { return fs::is_empty(root_ / "temp"); }
  void EndProgram() const { std::ofstream(root_ / "seen" / "end") << ""; }

  vorandelix::testing::TreeBuilder tree_;
  fs::path root_;
};

TEST_F(ProgramPlayerTest, PlaysAPrivateCopyThatIsRemovedWhenTheProgramEnds) {
  Install("feh");
  Install("mpv");
  // The list as shown: edited, unsaved, a name with spaces and letters
  // beyond ASCII, no line end after the last line.
  const std::string list = "/p/a b.jpg\n/p/Ölfarbe.png\n\n/d/notes.txt";
  const PlayOutcome outcome = MakePlayer().Play(Request(list));
  ASSERT_EQ(outcome.result, PlayOutcome::Result::Started) << outcome.error.message();
  EXPECT_EQ(outcome.program, "feh");

  ASSERT_TRUE(WaitFor([&] { return fs::exists(root_ / "seen" / "args"); }));
  EXPECT_EQ(Seen("copy"), list);
  EXPECT_EQ(Seen("modes"), "600\n700\n");
  const std::string args = Seen("args");
  EXPECT_NE(args.find("--filelist\n" + (root_ / "temp").string() + "/vorandelix-play-"),
            std::string::npos)
      << args;
  EXPECT_FALSE(TempIsEmpty());

  EndProgram();
  EXPECT_TRUE(WaitFor([&] { return TempIsEmpty(); })) << "the copy outlived the program";
}

TEST_F(ProgramPlayerTest, NsxivReadsTheListOnItsInput) {
  Install("nsxiv");
  const std::string list = "/p/a.jpg\n/p/b.jpg\n";
  const PlayOutcome outcome = MakePlayer().Play(Request(list));
  ASSERT_EQ(outcome.result, PlayOutcome::Result::Started) << outcome.error.message();
  EXPECT_EQ(outcome.program, "nsxiv");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(root_ / "seen" / "args"); }));
  EXPECT_EQ(Seen("args"), "-i\n");
  EXPECT_EQ(Seen("stdin"), list);
  EndProgram();
  EXPECT_TRUE(WaitFor([&] { return TempIsEmpty(); }));
}

TEST_F(ProgramPlayerTest, AListWithoutPicturesGoesToMpv) {
  Install("feh");
  Install("mpv");
  const std::string list = "/m/a.mp3\n/v/b.mkv\n";
  const PlayOutcome outcome = MakePlayer().Play(Request(list));
  ASSERT_EQ(outcome.result, PlayOutcome::Result::Started) << outcome.error.message();
  EXPECT_EQ(outcome.program, "mpv");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(root_ / "seen" / "args"); }));
  EXPECT_EQ(Seen("copy"), list);
  EXPECT_EQ(Seen("stdin"), "");  // not the terminal's
  EndProgram();
  EXPECT_TRUE(WaitFor([&] { return TempIsEmpty(); }));
}

// What each player is given: where the show starts, the list's kind, full
// screen and the time per picture. The copy of the list is "{copy}".
struct ArgumentCase {
  const char* name;
  std::set<std::string> installed;
  std::string list;
  std::size_t startLine;
  PlayOptions options;
  std::string program;
  std::vector<std::string> arguments;
  std::size_t skipped = 0;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

// Pictures with an empty line among them: the players leave it out, and
// so must the count of the lines before the start.
const std::string kPictures = "/p/a.jpg\n\n/p/b b.jpg\n/p/c.png\n";
// Pictures, a video and a sound file.
const std::string kMixed = "/p/a.jpg\n/v/clip.MP4\n\n/p/b.jpg\n/m/song.mp3\n";

const ArgumentCase kArgumentCases[] = {
    // Where the show starts.
    {"FehFromTheTop", {"feh"}, kPictures, 0, {}, "feh",
     {"--scale-down", "--filelist", "{copy}"}},
    {"FehAtTheCaretsLineByItsName", {"feh"}, kPictures, 3, {}, "feh",
     {"--scale-down", "--start-at", "/p/c.png", "--filelist", "{copy}"}},
    {"FehOnAnEmptyLineAtTheNext", {"feh"}, kPictures, 1, {}, "feh",
     {"--scale-down", "--start-at", "/p/b b.jpg", "--filelist", "{copy}"}},
    {"FehAfterTheLastLineAtTheTop", {"feh"}, kPictures, 4, {}, "feh",
     {"--scale-down", "--filelist", "{copy}"}},
    {"FehNameWithoutTheCarriageReturn", {"feh"}, "/p/a.jpg\r\n/p/b.jpg\r\n", 1, {}, "feh",
     {"--scale-down", "--start-at", "/p/b.jpg", "--filelist", "{copy}"}},
    {"NsxivCountsFromOneWithoutEmptyLines", {"nsxiv"}, kPictures, 3, {}, "nsxiv",
     {"-n", "3", "-i"}},
    {"NsxivFromTheTop", {"nsxiv"}, kPictures, 0, {}, "nsxiv", {"-i"}},
    {"MpvCountsFromNothingWithoutEmptyLines", {"mpv"}, kPictures, 3, {}, "mpv",
     {"--player-operation-mode=pseudo-gui", "--playlist-start=2", "--playlist={copy}"}},
    // Pictures with videos: mpv plays them all, each picture for a while.
    {"MixedToMpvFirst", {"feh", "nsxiv", "mpv"}, kMixed, 3, {}, "mpv",
     {"--player-operation-mode=pseudo-gui", "--image-display-duration=5",
      "--playlist-start=2", "--playlist={copy}"}},
    {"MixedToMpvForTheTimeChosen", {"feh", "mpv"}, kMixed, 0, {false, 8}, "mpv",
     {"--player-operation-mode=pseudo-gui", "--image-display-duration=8",
      "--playlist={copy}"}},
    // Without mpv, the picture viewer passes over the video and the sound,
    // and the show starts at the next picture.
    {"MixedWithoutMpvInFeh", {"feh", "nsxiv"}, kMixed, 1, {}, "feh",
     {"--scale-down", "--start-at", "/p/b.jpg", "--filelist", "{copy}"}, 2},
    {"MixedWithoutMpvInNsxiv", {"nsxiv"}, kMixed, 1, {}, "nsxiv", {"-n", "3", "-i"}, 2},
    {"MixedWithoutMpvAfterTheLastPictureAtTheTop", {"feh"}, kMixed, 4, {}, "feh",
     {"--scale-down", "--filelist", "{copy}"}, 2},
    // Full screen and the time per picture.
    {"FehFullScreenAndDelay", {"feh"}, kPictures, 2, {true, 7}, "feh",
     {"--scale-down", "-F", "-D", "7", "--start-at", "/p/b b.jpg", "--filelist", "{copy}"}},
    {"NsxivFullScreenAndDelay", {"nsxiv"}, kPictures, 0, {true, 7}, "nsxiv",
     {"-f", "-S", "7", "-i"}},
    {"MpvFullScreenAndDelay", {"mpv"}, kPictures, 0, {true, 7}, "mpv",
     {"--player-operation-mode=pseudo-gui", "--fs", "--image-display-duration=7",
      "--playlist={copy}"}},
    {"FullScreenAlone", {"nsxiv"}, kPictures, 0, {true, 0}, "nsxiv", {"-f", "-i"}},
    {"DelayAlone", {"feh"}, kPictures, 0, {false, 3}, "feh",
     {"--scale-down", "-D", "3", "--filelist", "{copy}"}},
};

class PlayerArgumentsTest : public ProgramPlayerTest,
                            public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(PlayerArgumentsTest, AsTheListAndTheOptionsSay) {
  const ArgumentCase& c = GetParam();
  for (const std::string& program : c.installed) Install(program);
  const PlayOutcome outcome = MakePlayer().Play(Request(c.list, c.startLine, c.options));
  ASSERT_EQ(outcome.result, PlayOutcome::Result::Started) << outcome.error.message();
  EXPECT_EQ(outcome.program, c.program);
  EXPECT_EQ(outcome.skipped, c.skipped);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(root_ / "seen" / "args"); }));
  const fs::path copy = fs::directory_iterator(root_ / "temp")->path() / "list.txt";
  std::string expected;
  for (std::string argument : c.arguments) {
    if (const std::size_t at = argument.find("{copy}"); at != std::string::npos) {
      argument.replace(at, 6, copy.string());
    }
    expected += argument + "\n";
  }
  EXPECT_EQ(Seen("args"), expected);
  EXPECT_EQ(Seen("copy"), c.program == "nsxiv" ? "" : c.list);
  EndProgram();
  EXPECT_TRUE(WaitFor([&] { return TempIsEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerArgumentsTest, ::testing::ValuesIn(kArgumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info) {
                           return std::string(info.param.name);
                         });

// Each Play List opens one more player; the count goes down as they end.
TEST_F(ProgramPlayerTest, CountsThePlayersStillOpen) {
  Install("feh");
  ProgramPlayer player = MakePlayer();
  EXPECT_EQ(player.OpenPlayers(), 0);
  EXPECT_EQ(player.Play(Request("/p/a.jpg\n")).open, 1);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(root_ / "seen" / "args"); }));
  EXPECT_EQ(player.Play(Request("/p/a.jpg\n")).open, 2);
  EXPECT_EQ(player.OpenPlayers(), 2);
  EndProgram();
  EXPECT_TRUE(WaitFor([&] { return player.OpenPlayers() == 0; }));
}

TEST_F(ProgramPlayerTest, NoneInstalledNamesWhatToInstall) {
  // A file of that name that cannot be run is not a program.
  std::ofstream(root_ / "bin" / "feh") << "#!/bin/sh\n";
  PlayOutcome outcome = MakePlayer().Play(Request("/p/a.jpg\n"));
  EXPECT_EQ(outcome.result, PlayOutcome::Result::NoPlayer);
  EXPECT_EQ(outcome.candidates, (std::vector<std::string>{"feh", "nsxiv", "mpv"}));
  outcome = MakePlayer().Play(Request("/m/a.mp3\n"));
  EXPECT_EQ(outcome.candidates, (std::vector<std::string>{"mpv", "feh", "nsxiv"}));
  EXPECT_TRUE(TempIsEmpty());
}

TEST_F(ProgramPlayerTest, AProgramThatCannotStartIsReportedAndLeavesNoCopy) {
  // Executable, but neither a binary nor a script with an interpreter line.
  const fs::path broken = root_ / "bin" / "feh";
  std::ofstream(broken) << "\x7f" "ELF not really";
  fs::permissions(broken, fs::perms::owner_all);
  const PlayOutcome outcome = MakePlayer().Play(Request("/p/a.jpg\n"));
  EXPECT_EQ(outcome.result, PlayOutcome::Result::Failed);
  EXPECT_EQ(outcome.program, "feh");
  EXPECT_EQ(outcome.error, std::error_code(ENOEXEC, std::generic_category()));
  EXPECT_TRUE(WaitFor([&] { return TempIsEmpty(); }));
}

// The folder for temporary files is missing (TMPDIR names a folder that is
// not there): the folder is named, and the player is not blamed.
TEST_F(ProgramPlayerTest, ACopyThatCannotBeWrittenIsReported) {
  Install("feh");
  const std::string missing = (root_ / "no-such-folder").string();
  ProgramPlayer player("/usr/bin:" + (root_ / "bin").string(), missing);
  const PlayOutcome outcome = player.Play(Request("/p/a.jpg\n"));
  EXPECT_EQ(outcome.result, PlayOutcome::Result::Failed);
  EXPECT_EQ(outcome.error, std::error_code(ENOENT, std::generic_category()));
  EXPECT_EQ(outcome.copyFolder, missing);
  EXPECT_EQ(outcome.program, "");
  EXPECT_FALSE(fs::exists(root_ / "seen" / "args"));
}

}  // namespace
}  // namespace vorandelix::host
