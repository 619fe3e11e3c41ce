// Saves that fail: the user is told why, and neither the list nor the file
// it was to replace is lost.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "SaveTestSupport.h"

namespace vorandelix::testing {
namespace {

// A real, tiny device: a 64 KiB tmpfs mounted in a mount namespace of this
// process's own, so nothing outside the test ever sees it. Needs the right to
// mount (root in most containers); Mount() says why not otherwise.
class SmallDevice {
 public:
  bool Mount(const std::string& at, std::string* why) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0) {
      *why = std::string("cannot mount a small file system here: ") +
             std::strerror(errno);
      return false;
    }
    at_ = at;
    return true;
  }
  // Frees space, as a user would by deleting something.
  bool Grow() {
    return mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT, "size=4m") == 0;
  }
  ~SmallDevice() {
    if (!at_.empty()) umount2(at_.c_str(), MNT_DETACH);
  }

 private:
  std::string at_;
};

// Writing beyond a few bytes fails ("file too large"): the same failure path
// in the host as a full device, on any machine and for root as well.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t oldHandler_{};
};

// --- Saves that fail -------------------------------------------------------------

enum class Fault {
  MissingFolder,
  ReadOnlyFolder,
  NameIsFolder,
  FullDevice,
  FullDeviceInPlace,
  FileSizeLimit
};

struct FaultCase {
  const char* name;
  Fault fault;
  const char* target;  // relative to the test's folder
  std::error_code error;  // handed to the warning
};

const FaultCase kFaultCases[] = {
    {"FolderDoesNotExist", Fault::MissingFolder, "gone/list.txt",
     host::Problem::FolderMissing},
    {"ReadOnlyFolder", Fault::ReadOnlyFolder, "locked/list.txt",
     std::make_error_code(std::errc::permission_denied)},
    {"NameIsAFolder", Fault::NameIsFolder, "list.txt",
     std::make_error_code(std::errc::is_a_directory)},
    {"DeviceFull", Fault::FullDevice, "small device/list.txt",
     std::make_error_code(std::errc::no_space_on_device)},
    // A file with a second name is written in place: the old contents must
    // come back when the new ones do not fit.
    {"DeviceFullWritingInPlace", Fault::FullDeviceInPlace,
     "small device/list.txt", std::make_error_code(std::errc::no_space_on_device)},
    {"FileSizeLimitReached", Fault::FileSizeLimit, "list.txt",
     std::make_error_code(std::errc::file_too_large)},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SaveFailure : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SaveFailure, TellsWhyAndLosesNothing) {
  const FaultCase& c = GetParam();
  TreeBuilder folder;
  const std::string target = folder.Path(c.target);
  const std::string oldList = "/old/list/a.jpg\n/old/list/b.jpg\n";
  std::string newList;
  for (int i = 0; i < 4000; ++i) {
    newList += "/new/list/photo " + std::to_string(i) + ".jpg\n";
  }

  Program program;
  SmallDevice device;  // unmounted before the folder is removed
  std::string why;
  switch (c.fault) {
    case Fault::MissingFolder:
      WriteFile(folder.Path("other.txt"), oldList);
      break;
    case Fault::ReadOnlyFolder:
      // A new file cannot be made there (a file that is there and may be
      // written is saved in place).
      fs::create_directory(folder.Path("locked"));
      WriteFile(folder.Path("locked/other.txt"), oldList);
      fs::permissions(folder.Path("locked"),
                      fs::perms::owner_read | fs::perms::owner_exec);
      if (geteuid() == 0) program.files.readOnlyFolder = folder.Path("locked");
      break;
    case Fault::NameIsFolder:
      fs::create_directory(target);
      WriteFile(target + "/inside.jpg", oldList);
      break;
    case Fault::FullDevice:
    case Fault::FullDeviceInPlace:
      fs::create_directory(folder.Path("small device"));
      if (!device.Mount(folder.Path("small device"), &why)) GTEST_SKIP() << why;
      WriteFile(target, oldList);
      if (c.fault == Fault::FullDeviceInPlace) {
        fs::create_hard_link(target, folder.Path("small device/other name.txt"));
      }
      break;
    case Fault::FileSizeLimit:
      WriteFile(target, oldList);
      break;
  }
  const auto before = Snapshot(folder.Root());
  program.view.list = newList;
  program.view.fileNameAnswers.push_back(target);

  {
    std::optional<FileSizeLimit> limit;
    if (c.fault == Fault::FileSizeLimit) limit.emplace(4096);
    program.SaveList();
  }

  ASSERT_EQ(program.view.saveFailures.size(), 1u) << "a failed save was silent";
  const engine::SaveFailure& failure = program.view.saveFailures[0];
  EXPECT_FALSE(failure.stillBuilding);
  EXPECT_EQ(failure.file, target);
  EXPECT_EQ(failure.error, c.error) << failure.error.message();
  EXPECT_EQ(Snapshot(folder.Root()), before)
      << "the folder changed; it holds:\n" << Describe(Snapshot(folder.Root()));
  EXPECT_EQ(program.view.list, newList);
  EXPECT_EQ(program.engine.ListFileName(), target);

  // The name is kept, so once the cause is gone the next Save writes there
  // without asking.
  switch (c.fault) {
    case Fault::MissingFolder:
      fs::create_directory(folder.Path("gone"));
      break;
    case Fault::ReadOnlyFolder:
      fs::permissions(folder.Path("locked"), fs::perms::owner_all);
      program.files.readOnlyFolder.clear();
      break;
    case Fault::NameIsFolder:
      fs::remove_all(target);
      break;
    case Fault::FullDevice:
    case Fault::FullDeviceInPlace:
      ASSERT_TRUE(device.Grow());
      break;
    case Fault::FileSizeLimit:
      break;
  }
  program.SaveList();
  EXPECT_EQ(program.view.fileNameAsked, 1);
  EXPECT_EQ(program.view.saveFailures.size(), 1u);
  EXPECT_EQ(ReadFile(target), newList);
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveFailure, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return info.param.name; });

// --- A file written in place whose write fails ---------------------------------------

// A file with a second name is overwritten in place, where a write that fails
// part-way leaves it damaged: the old list must come back, or be kept.
struct InPlaceCase {
  const char* name;
  int failingWrites;  // the new list's, then the old one's as it goes back
  bool putBack;       // the file ends up with its old contents
};

const InPlaceCase kInPlaceCases[] = {
    {"OldListPutBack", 1, true},
    // The disk fails again while the old list goes back: the copy made
    // before the write is all that is left of it, and the user is told where.
    {"OldListKeptInACopy", 2, false},
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class SaveInPlaceFailure : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(SaveInPlaceFailure, TheOldListSurvives) {
  const InPlaceCase& c = GetParam();
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  const std::string oldList = "/old/list/a.jpg\n/old/list/b.jpg\n";
  const std::string newList = "/new/list/c.jpg\n/new/list/d.jpg\n/new/list/e.jpg\n";
  WriteFile(target, oldList);
  fs::create_hard_link(target, folder.Path("other name.txt"));
  const auto before = Snapshot(folder.Root());
  Program program;
  program.files.failingWrites = c.failingWrites;
  program.view.list = newList;
  program.view.fileNameAnswers.push_back(target);

  program.SaveList();

  ASSERT_EQ(program.view.saveFailures.size(), 1u) << "a failed save was silent";
  const engine::SaveFailure failure = program.view.saveFailures[0];
  EXPECT_EQ(failure.error, std::errc::io_error) << failure.error.message();
  EXPECT_EQ(program.files.writesInPlace, 2) << "the old list was not written back";
  if (c.putBack) {
    EXPECT_EQ(failure.keptCopy, "");
    EXPECT_EQ(Snapshot(folder.Root()), before) << "the folder changed; it holds:\n"
                                               << Describe(Snapshot(folder.Root()));
  } else {
    ASSERT_NE(failure.keptCopy, "") << "the copy of the old list was not kept";
    EXPECT_EQ(ReadFile(failure.keptCopy), oldList);
    EXPECT_NE(ReadFile(target), oldList) << "the stand-in disk did not damage the file";
    // Beside the file, where its folder allows, and nothing else new.
    EXPECT_EQ(fs::path(failure.keptCopy).parent_path(), fs::path(folder.Root()));
    auto expected = before;
    expected[fs::relative(failure.keptCopy, folder.Root()).string()] = oldList;
    expected["list.txt"] = expected["other name.txt"] = *ReadFile(target);
    EXPECT_EQ(Snapshot(folder.Root()), expected) << "the folder holds:\n"
                                                 << Describe(Snapshot(folder.Root()));
  }

  // Saved again once the disk works: the new list is written, and a kept
  // copy stays for the user to deal with.
  program.SaveList();
  EXPECT_EQ(program.view.saveFailures.size(), 1u);
  EXPECT_EQ(ReadFile(target), newList);
  EXPECT_EQ(ReadFile(folder.Path("other name.txt")), newList);
  if (!c.putBack) {
    EXPECT_EQ(ReadFile(failure.keptCopy), oldList);
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveInPlaceFailure, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorandelix::testing
