// Saving the list through the engine, with a scripted stand-in for the
// windows and the real file system on temporary folders.

#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AddFiles.h"
#include "host/linux/PosixFileSystem.h"
#include "support/FakeView.h"
#include "support/TreeBuilder.h"
#include "support/Unprivileged.h"

namespace vorandelix {
namespace {

namespace fs = std::filesystem;
using engine::EngineView;
using engine::ListEngine;
using testing::FakeView;
using testing::TreeBuilder;

// --- Fixture helpers ---------------------------------------------------------

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
  ASSERT_TRUE(out.good()) << path;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Everything under `folder`, hidden entries included, as relative path ->
// contents ("<folder>" for folders): a failed save must leave all of it, and
// no stray temporary file, behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      entries[name] = ReadFile(entry.path().string()).value_or("<unreadable>");
    }
  }
  return entries;
}

std::string Describe(const std::map<std::string, std::string>& entries) {
  std::string text;
  for (const auto& [name, contents] : entries) {
    text += "  " + name + ": " + contents.substr(0, 40) + "\n";
  }
  return text;
}

// --- Stand-ins ---------------------------------------------------------------

class ByteCollator : public host::TextCollator {
 public:
  int Compare(std::string_view a, std::string_view b) const override {
    return a.compare(b);
  }
};

// The real file system, except that it can refuse writes into one folder the
// way a read-only folder does: root may write anywhere whatever the
// permission bits say, and these tests may run as root.
class ReadOnlyFolderFileSystem : public host::PosixFileSystem {
 public:
  std::string readOnlyFolder;
  std::error_code ReplaceFile(const std::string& path,
                            std::string_view contents) override {
    if (!readOnlyFolder.empty() && path.rfind(readOnlyFolder + "/", 0) == 0) {
      return host::ErrnoError(EACCES);
    }
    return PosixFileSystem::ReplaceFile(path, contents);
  }
};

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

struct Program {
  ReadOnlyFolderFileSystem files;
  ByteCollator collator;
  FakeView view;
  ListEngine engine{files, collator, view};

  void SaveList() { engine.SaveList(); }
  void SaveListAs() { engine.SaveListAs(); }
};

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

// A save pressed while a new list is being built used to write the emptied
// list over the list file; Save List As used to forget the file's name first.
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
    engine.BuildList(folder.Path("photos"), "");

    EXPECT_TRUE(savedDuringBuild) << "the build never yielded";
    EXPECT_EQ(ReadFile(target), "/old/list.jpg\n");
    ASSERT_EQ(view.saveFailures.size(), 1u);
    EXPECT_TRUE(view.saveFailures[0].stillBuilding);
    EXPECT_EQ(engine.ListFileName(), target);
    EXPECT_EQ(view.list, folder.Path("photos/trip/a.jpg") + "\n");

    engine.SaveList();  // after the build: saved as usual, without asking
    EXPECT_EQ(ReadFile(target), view.list);
    EXPECT_EQ(view.fileNameAsked, 1);
  }
}

// --- The host's replacement of a file --------------------------------------------

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  WriteFile(target, "old\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  host::PosixFileSystem files;

  EXPECT_FALSE(files.ReplaceFile(target, "new\n"));

  EXPECT_EQ(ReadFile(target), "new\n");
  EXPECT_EQ(ModeOf(target), 0640u);
}

// mkstemp makes files only their owner may read; a list file is meant for
// other programs and people, so a new one gets the usual permissions.
TEST(ReplaceFile, NewFileGetsTheUsualPermissions) {
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  host::PosixFileSystem files;
  const mode_t saved = umask(027);

  const std::error_code error = files.ReplaceFile(target, "new\n");
  umask(saved);

  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(ModeOf(target), 0640u);
}

// Root may write anywhere, so this only shows as another user.
TEST(ReplaceFile, LeavesAWriteProtectedFileAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root may replace any file";
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  WriteFile(target, "old\n");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  host::PosixFileSystem files;

  const std::error_code error = files.ReplaceFile(target, "new\n");

  EXPECT_TRUE(error);
  EXPECT_EQ(error, std::errc::permission_denied);
  EXPECT_EQ(ReadFile(target), "old\n");
}

TEST(ReplaceFile, LinkToTheListStaysALink) {
  TreeBuilder folder;
  const std::string real = folder.Path("real.txt");
  const std::string link = folder.Path("link.txt");
  WriteFile(real, "old\n");
  fs::create_symlink(real, link);
  host::PosixFileSystem files;

  EXPECT_FALSE(files.ReplaceFile(link, "new\n"));

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "new\n");
}

TEST(ReplaceFile, RefusesWhatIsNotAnOrdinaryFile) {
  host::PosixFileSystem files;
  const std::error_code error = files.ReplaceFile("/dev/null", "new\n");
  EXPECT_TRUE(error);
  EXPECT_EQ(error, host::Problem::NotOrdinaryFile);
}


// --- What the list file is stays as it was -------------------------------------

// What makes a file the file it is, besides its contents.
struct Identity {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  nlink_t names = 0;
  std::map<std::string, std::string> attributes;  // extended, ACLs included
  friend bool operator==(const Identity&, const Identity&) = default;
};

std::ostream& operator<<(std::ostream& os, const Identity& id) {
  os << "owner " << id.owner << ", group " << id.group << ", mode " << std::oct
     << id.mode << std::dec << ", " << id.names << " name(s)";
  for (const auto& [name, value] : id.attributes) {
    os << ", " << name << " (" << value.size() << " bytes)";
  }
  return os;
}

std::optional<Identity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  Identity id{info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink, {}};
  char names[4096];
  const ssize_t size = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size;) {
    const std::string name(names + at);
    at += static_cast<ssize_t>(name.size()) + 1;
    char value[4096];
    const ssize_t length = getxattr(path.c_str(), name.c_str(), value, sizeof value);
    if (length >= 0) id.attributes[name] = std::string(value, static_cast<std::size_t>(length));
  }
  return id;
}

// A POSIX ACL as the kernel keeps it in an extended attribute: the owner,
// one more user (nobody), the group, the mask and the others.
std::string AclWithNobody(unsigned ownerPerms, unsigned nobodyPerms) {
  std::string acl;
  auto put32 = [&](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    acl.append(reinterpret_cast<const char*>(&tag), 2);
    acl.append(reinterpret_cast<const char*>(&perm), 2);
    put32(id);
  };
  put32(2);  // version
  entry(0x01, static_cast<std::uint16_t>(ownerPerms), 0xFFFFFFFF);
  entry(0x02, static_cast<std::uint16_t>(nobodyPerms), 65534);
  entry(0x04, 4, 0xFFFFFFFF);
  entry(0x10, static_cast<std::uint16_t>(nobodyPerms | 4), 0xFFFFFFFF);
  entry(0x20, 4, 0xFFFFFFFF);
  return acl;
}

enum class Saver {
  Self,        // the user the tests run as
  Unprivileged  // nobody when the tests run as root, else the test's user
};

// Saves as `saver`. As root, the save for an unprivileged user runs in a
// child process that has given up root for good.
std::error_code SaveAs(Saver saver, const std::string& path,
                     const std::string& contents) {
  if (saver == Saver::Self || geteuid() != 0) {
    host::PosixFileSystem files;
    return files.ReplaceFile(path, contents);
  }
  const std::optional<std::string> answer = testing::AsUnprivilegedUser([&] {
    host::PosixFileSystem files;
    const std::error_code error = files.ReplaceFile(path, contents);
    // The code, by its category's name and its value.
    return error ? std::string(error.category().name()) + " " + std::to_string(error.value())
                 : std::string("0");
  });
  if (!answer) {
    ADD_FAILURE() << "could not save as a user without privileges";
    return host::Problem::Unexpected;
  }
  if (*answer == "0") return {};
  const std::size_t space = answer->find(' ');
  const std::string category = answer->substr(0, space);
  const int value = space == std::string::npos ? 0 : std::atoi(answer->c_str() + space + 1);
  if (category == std::generic_category().name()) return {value, std::generic_category()};
  if (category == host::ProblemCategory().name()) return {value, host::ProblemCategory()};
  ADD_FAILURE() << "the saving child said: " << *answer;
  return host::Problem::Unexpected;
}

// Gives a path to another owner; only root can.
void Chown(const std::string& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
}

struct KeptCase {
  const char* name;
  Saver saver;
  bool needsRoot;  // the fixture hands files to another user
  // Builds the fixture in `folder` and returns the name the list is saved
  // under; fills the names that must all show the new list.
  std::function<std::string(const TreeBuilder& folder,
                            std::vector<std::string>& names)>
      make;
  // The name saved under is a link and must stay one.
  bool staysLink = false;
};

const KeptCase kKeptCases[] = {
    {"OrdinaryFile", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 0640);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"ModeWithSpecialBits", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 02604);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"HardLinkedFile", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("l.txt"), "old\n");
       fs::create_hard_link(f.Path("l.txt"), f.Path("l2.txt"));
       names = {f.Path("l.txt"), f.Path("l2.txt")};
       return f.Path("l.txt");
     }},
    {"HardLinkedFileSavedByAnotherUser", Saver::Unprivileged, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       chmod(f.Root().c_str(), 0777);
       WriteFile(f.Path("l.txt"), "old\n");
       chmod(f.Path("l.txt").c_str(), 0666);
       fs::create_hard_link(f.Path("l.txt"), f.Path("l2.txt"));
       names = {f.Path("l.txt"), f.Path("l2.txt")};
       return f.Path("l.txt");
     }},
    {"LinkToAFile", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("real.txt"), "old\n");
       fs::create_symlink("real.txt", f.Path("link.txt"));
       names = {f.Path("real.txt")};
       return f.Path("link.txt");
     },
     true},
    {"DanglingLinkMakesItsTarget", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       fs::create_symlink(f.Path("missing.txt"), f.Path("link.txt"));
       names = {f.Path("missing.txt")};
       return f.Path("link.txt");
     },
     true},
    {"ChainOfRelativeLinks", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       fs::create_directory(f.Path("sub"));
       fs::create_symlink("b.txt", f.Path("a.txt"));
       fs::create_symlink("sub/c.txt", f.Path("b.txt"));
       names = {f.Path("sub/c.txt")};
       return f.Path("a.txt");
     },
     true},
    {"AnotherUsersFileSavedByRoot", Saver::Self, true,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 0664);
       Chown(f.Path("list.txt"), testing::Nobody().uid, testing::Nobody().gid);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"SharedFileInASharedFolder", Saver::Unprivileged, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       chmod(f.Root().c_str(), 0777);
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 0666);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"SharedFileInAStickyFolder", Saver::Unprivileged, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       chmod(f.Root().c_str(), 01777);
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 0666);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"WritableFileInAFolderTheUserCannotWrite", Saver::Unprivileged, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 0666);
       chmod(f.Root().c_str(), 0555);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"ExtendedAttribute", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       if (setxattr(f.Path("list.txt").c_str(), "user.origin", "camera", 6, 0) != 0) {
         return std::string();
       }
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"AccessControlList", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       const std::string acl = AclWithNobody(6, 6);
       if (setxattr(f.Path("list.txt").c_str(), "system.posix_acl_access",
                    acl.data(), acl.size(), 0) != 0) {
         return std::string();
       }
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    // The ACL lets nobody write a file in a folder nobody cannot write to.
    {"AccessControlListSavedByAnotherUser", Saver::Unprivileged, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       const std::string acl = AclWithNobody(6, 6);
       if (setxattr(f.Path("list.txt").c_str(), "system.posix_acl_access",
                    acl.data(), acl.size(), 0) != 0) {
         return std::string();
       }
       chmod(f.Root().c_str(), 0755);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    // A new file in this folder gets an ACL of its own; the saved file must
    // not.
    {"FolderWithADefaultAcl", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       const std::string acl = AclWithNobody(7, 5);
       if (setxattr(f.Root().c_str(), "system.posix_acl_default", acl.data(),
                    acl.size(), 0) != 0) {
         return std::string();
       }
       WriteFile(f.Path("list.txt"), "old\n");
       removexattr(f.Path("list.txt").c_str(), "system.posix_acl_access");
       chmod(f.Path("list.txt").c_str(), 0644);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class SaveKeepsTheFile : public ::testing::TestWithParam<KeptCase> {};

TEST_P(SaveKeepsTheFile, WritesTheNewListAndKeepsWhatTheFileIs) {
  const KeptCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TreeBuilder folder;
  std::vector<std::string> names;
  const std::string saveAs = c.make(folder, names);
  if (saveAs.empty()) GTEST_SKIP() << "this file system keeps no such attributes";
  const std::optional<Identity> before = IdentityOf(names.front());
  std::set<std::string> entriesBefore;
  for (const auto& entry : fs::directory_iterator(folder.Root())) {
    entriesBefore.insert(entry.path().filename().string());
  }

  const std::error_code error = SaveAs(c.saver, saveAs, "new\n");

  EXPECT_FALSE(error) << error.message();
  for (const std::string& name : names) EXPECT_EQ(ReadFile(name), "new\n") << name;
  if (before) {
    EXPECT_EQ(IdentityOf(names.front()), before);
  }
  if (c.staysLink) {
    EXPECT_TRUE(fs::is_symlink(saveAs));
  }
  std::set<std::string> entriesAfter;
  for (const auto& entry : fs::directory_iterator(folder.Root())) {
    entriesAfter.insert(entry.path().filename().string());
  }
  // Nothing left behind: no temporary file, no safety copy. A link made
  // its missing target, and only that.
  if (!before && fs::path(names.front()).parent_path() == fs::path(folder.Root())) {
    entriesBefore.insert(fs::path(names.front()).filename().string());
  }
  EXPECT_EQ(entriesAfter, entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveKeepsTheFile, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorandelix
