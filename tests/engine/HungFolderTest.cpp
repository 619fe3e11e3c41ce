// A folder that never answers (a network share whose server has gone),
// made with a small FUSE file system: the program must go on around it.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "TestSupport.h"

namespace vorandelix::testing {

// hung_folders.py's path (in HungFoldersScript.cpp, which the build makes).
extern const char* const kHungFoldersScript;

namespace {

using Clock = std::chrono::steady_clock;

// The FUSE file system of hung_folders.py, mounted for the tests of this
// file and taken down after them (which also ends every read still waiting
// on it).
class HungMount {
 public:
  // Why it could not be mounted; empty when it is.
  std::string Mount() {
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse here";
    if (std::system("/usr/bin/python3 -c 'import fuse' 2>/dev/null") != 0) {
      return "python3-fuse is not installed";
    }
    struct stat before {};
    if (stat(folder_.Root().c_str(), &before) != 0) return "no folder to mount on";
    server_ = fork();
    if (server_ == 0) {
      execl("/usr/bin/python3", "python3", kHungFoldersScript,
            folder_.Root().c_str(), "-f", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Mounted once the folder is on another device.
    for (int k = 0; k < 100; ++k) {
      struct stat now {};
      if (stat(folder_.Root().c_str(), &now) == 0 && now.st_dev != before.st_dev) {
        return {};
      }
      int status = 0;
      if (waitpid(server_, &status, WNOHANG) == server_) {
        server_ = -1;
        return "the FUSE file system could not be mounted (no right to mount?)";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "the FUSE file system did not come up";
  }
  ~HungMount() {
    if (server_ <= 0) return;
    const std::string unmount = "fusermount -u -z '" + folder_.Root() + "' 2>/dev/null";
    [[maybe_unused]] const int unmounted = std::system(unmount.c_str());
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
  }
  std::string Path(const std::string& relative) const { return folder_.Path(relative); }

 private:
  TreeBuilder folder_;
  pid_t server_ = -1;
};

class HungFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mount_ = new HungMount;
    why_ = mount_->Mount();
  }
  static void TearDownTestSuite() {
    delete mount_;
    mount_ = nullptr;
  }
  void SetUp() override {
    if (!why_.empty()) GTEST_SKIP() << why_;
    // A build that waits in the kernel would hang the test for ten
    // minutes: it fails it instead.
    alarm(60);
  }
  void TearDown() override { alarm(0); }

  static HungMount* mount_;
  static std::string why_;
};

HungMount* HungFolderTest::mount_ = nullptr;
std::string HungFolderTest::why_;

// The user presses Stop once the build has yielded a few times.
void StopAfterAFewYields(FakeView& view, int yields) {
  if (yields == 5) view.stop = true;
}

TEST_F(HungFolderTest, StopEndsABuildWaitingOnAHungFolderAndTheNextBuildToo) {
  host::ReadAheadFileSystem files(std::make_unique<host::PosixFileSystem>());
  host::IcuCollator collator("en");
  struct {
    const char* name;
    std::string start;
    const char* levels;
    engine::BuildEnd end;
  } cases[] = {
      {"a folder below the start folder hangs", mount_->Path(""), "all",
       engine::BuildEnd::StoppedInScan},
      // Examining the start folder reads it.
      {"the start folder hangs", mount_->Path("hang"), "1", engine::BuildEnd::StoppedInScan},
      // Level 1 alone: the scan reads only the start folder, and the
      // listing waits for "hang". Stop used to wait with it.
      {"a folder being listed hangs", mount_->Path(""), "1", engine::BuildEnd::StoppedInListing},
  };
  // Each case twice: the second time the reader of the first still waits in
  // the kernel (a New List after a Stop).
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (round == 1 ? ", again" : ""));
      FakeView view;
      view.folder = c.start;
      view.SetLevels(c.levels);
      view.list = "the list on screen\n";
      // Stop is pressed once the build has waited a while where the case
      // hangs: a slow machine may take a few yields to get there.
      const engine::BuildPhase hangsIn = c.end == engine::BuildEnd::StoppedInListing
                                             ? engine::BuildPhase::Listing
                                             : engine::BuildPhase::Scanning;
      int yieldsThere = 0;
      view.onYield = [&](FakeView& v, int) {
        if (!v.progress.empty() && v.Now().phase == hangsIn) StopAfterAFewYields(v, ++yieldsThere);
      };
      engine::ListEngine engine(files, collator, view);
      engine.SetYieldInterval(std::chrono::milliseconds(0));
      engine.BuildList("", "");
      // The windows were served while it waited, and Stop ended it.
      EXPECT_GE(view.yields, 5);
      EXPECT_EQ(view.reports, 1);
      EXPECT_EQ(view.report.end, c.end);
      // "hang" comes before "ok": nothing was listed before it, and nothing
      // of it or after it.
      if (c.end == engine::BuildEnd::StoppedInListing) {
        EXPECT_EQ(view.list, "");
      }
    }
  }

  // Readers left waiting hold nothing: a folder that answers is listed.
  FakeView view;
  view.folder = mount_->Path("ok");
  view.parent = true;
  view.SetLevels("none");
  engine::ListEngine engine(files, collator, view);
  engine.BuildList("", "");
  EXPECT_EQ(view.report.end, engine::BuildEnd::Finished);
  EXPECT_THAT(Lines(view.list), ::testing::ElementsAre(mount_->Path("ok/a.jpg"),
                                                       mount_->Path("ok/b.jpg")));
}

// What the child of ProgramEndsWhileAReaderWaitsInTheKernel reports.
constexpr char kChildStopped = 's';
constexpr char kChildNotStopped = 'n';

// The state letter of process `pid` in /proc ('Z' once it has ended but
// for what the kernel still holds), or 0 once it is gone.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? 0 : text[paren + 2];
}

// Exit ends the program at once, whatever a reader waits for: the file
// system is let go without waiting for its threads, and the process ends.
// (A read that FUSE has handed to its server is waited out by the kernel
// itself, which keeps that one thread of the ended process until the server
// answers; a network file system's reads end with the process.) The bound is
// far below the ten minutes the hung folder takes.
TEST_F(HungFolderTest, ProgramEndsWhileAReaderWaitsInTheKernel) {
#if defined(__SANITIZE_THREAD__)
  constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
  constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
  constexpr bool kThreadSanitizer = false;
#endif
  // The earlier tests leave readers waiting, so the child is forked from a
  // process with threads, and ThreadSanitizer kills a child that starts
  // threads of its own after such a fork before it could show anything.
  if (kThreadSanitizer) {
    GTEST_SKIP() << "ThreadSanitizer ends a child that starts threads after fork";
  }
  // The child says how its build ended through a pipe, written just before
  // it exits: the kernel may keep the child's descriptors open as long as a
  // reader of it waits, so the parent reads what is there without waiting
  // for the end of the pipe. Nothing there means the child died before.
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC | O_NONBLOCK), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    char code = kChildStopped;
    {
      host::ReadAheadFileSystem files(std::make_unique<host::PosixFileSystem>());
      host::IcuCollator collator("en");
      FakeView view;
      view.folder = mount_->Path("");
      view.SetLevels("all");
      view.onYield = StopAfterAFewYields;
      engine::ListEngine engine(files, collator, view);
      engine.SetYieldInterval(std::chrono::milliseconds(0));
      engine.BuildList("", "");
      if (view.report.end != engine::BuildEnd::StoppedInScan) code = kChildNotStopped;
    }  // the file system goes, as at the end of the program
    [[maybe_unused]] const ssize_t written = write(report[1], &code, 1);
    // Ended without the leak checker of a sanitizer build, which would
    // wait to stop a thread that waits in the kernel.
    _exit(0);
  }
  close(report[1]);
  const auto start = Clock::now();
  char state = ProcessState(child);
  while (state != 'Z' && state != 0 && Clock::now() - start < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = ProcessState(child);
  }
  if (state != 'Z' && state != 0) kill(child, SIGKILL);
  EXPECT_TRUE(state == 'Z' || state == 0)
      << "the process lived on (state " << state << ") while a reader waited";
  char code = 0;
  const ssize_t got = read(report[0], &code, 1);
  close(report[0]);
  EXPECT_EQ(got, 1) << "the child ended before its build did";
  if (got == 1) {
    EXPECT_EQ(code, kChildStopped) << "Stop did not end the child's build in the scan";
  }
  // Reaped once the file system is taken down, after the last test.
}

}  // namespace
}  // namespace vorandelix::testing
