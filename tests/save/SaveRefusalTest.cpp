// Saves that are refused before anything is written: a file marked
// read-only, a link another user left in a shared folder, and a file to be
// written in place whose old contents cannot be kept safe first.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "SaveTestSupport.h"

namespace vorandelix::testing {
namespace {

// Who owns a file or folder of a fixture.
enum class Owner {
  TestUser,      // the user the tests run as
  Unprivileged,  // the user Saver::Unprivileged saves as
  Stranger,      // a third user, who never saves; only root can give a file to them
};

uid_t UidOf(Owner owner) {
  switch (owner) {
    case Owner::TestUser: return geteuid();
    case Owner::Unprivileged: return geteuid() == 0 ? Nobody().uid : geteuid();
    case Owner::Stranger: return 4242;
  }
  return geteuid();
}

void GiveTo(const std::string& path, Owner owner) {
  const uid_t uid = UidOf(owner);
  if (uid != geteuid()) Chown(path, uid, geteuid() == 0 ? Nobody().gid : getegid());
}

void SetMode(const std::string& path, mode_t mode) {
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// --- Files marked read-only ---------------------------------------------------------

struct ReadOnlyCase {
  const char* name;
  mode_t mode;
  Owner owner;
  Saver saver;
  bool needsRoot;  // the file belongs to someone other than its saver
  std::error_code error;
};

const ReadOnlyCase kReadOnlyCases[] = {
    // Root may write to any file: one that nobody may write to is read-only
    // to root as well.
    {"NobodyMayWriteIt", 0444, Owner::TestUser, Saver::Self, false, host::Problem::ReadOnlyFile},
    {"UsersOwnReadOnlyFile", 0444, Owner::Unprivileged, Saver::Unprivileged, false,
     host::Problem::ReadOnlyFile},
    // Only the owner's write bit counts for the owner.
    {"OwnerMayNotWriteIt", 0464, Owner::Unprivileged, Saver::Unprivileged, false,
     host::Problem::ReadOnlyFile},
    // Another user's file is not the saver's to write, but it is not read-only.
    {"AnotherUsersFile", 0644, Owner::TestUser, Saver::Unprivileged, true,
     std::make_error_code(std::errc::permission_denied)},
    // Someone may write to it: root may.
    {"RootsFileItsGroupMayWrite", 0464, Owner::TestUser, Saver::Self, true, {}},
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class SaveReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(SaveReadOnly, SaysSoAndLeavesTheFileAlone) {
  const ReadOnlyCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TreeBuilder folder;
  SetMode(folder.Root(), 0777);
  const std::string target = folder.Path("list.txt");
  WriteFile(target, "old\n");
  GiveTo(target, c.owner);
  SetMode(target, c.mode);

  const std::error_code error = SaveAs(c.saver, target, "new\n");

  EXPECT_EQ(error, c.error) << error.message();
  EXPECT_EQ(ReadFile(target), c.error ? "old\n" : "new\n");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, c.mode);
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveReadOnly, ::testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return info.param.name; });

// --- Links in shared folders ----------------------------------------------------------

// Anyone may make a link in a sticky folder anyone may write to (/tmp), under
// the name someone else is about to save to. The kernel follows such a link
// only for its owner, or when it belongs to the folder's owner; so does the
// save.
struct LinkCase {
  const char* name;
  mode_t folderMode;
  Owner folderOwner;
  Owner linkOwner;
  Saver saver;
  bool targetExists;  // the file the link leads to; else the link dangles
  bool followed;
};

const LinkCase kLinkCases[] = {
    {"PlantedForRoot", 01777, Owner::TestUser, Owner::Unprivileged, Saver::Self, true, false},
    {"DanglingPlantedForRoot", 01777, Owner::TestUser, Owner::Unprivileged, Saver::Self, false,
     false},
    {"PlantedForAnotherUser", 01777, Owner::TestUser, Owner::Stranger, Saver::Unprivileged, true,
     false},
    {"TheSaversOwnLink", 01777, Owner::TestUser, Owner::Unprivileged, Saver::Unprivileged, true,
     true},
    {"TheFolderOwnersLink", 01777, Owner::Unprivileged, Owner::Unprivileged, Saver::Self, true,
     true},
    {"FolderNotSticky", 0777, Owner::TestUser, Owner::Unprivileged, Saver::Self, true, true},
    {"StickyFolderOnlyItsGroupMayWrite", 01775, Owner::TestUser, Owner::Unprivileged, Saver::Self,
     true, true},
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SaveThroughSharedLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughSharedLink, FollowsItOnlyWhereTheKernelWould) {
  const LinkCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "only root can make links of other users";
  TreeBuilder folder;
  SetMode(folder.Root(), 0755);
  // The file the link leads to, which its saver may write.
  const std::string victim = folder.Path("victim.txt");
  if (c.targetExists) {
    WriteFile(victim, "someone's own\n");
    SetMode(victim, 0666);
  }
  const std::string shared = folder.Path("shared");
  fs::create_directory(shared);
  GiveTo(shared, c.folderOwner);
  SetMode(shared, c.folderMode);
  const std::string link = shared + "/list.txt";
  fs::create_symlink(victim, link);
  GiveTo(link, c.linkOwner);

  const std::error_code error = SaveAs(c.saver, link, "new\n");

  EXPECT_TRUE(fs::is_symlink(link));
  if (c.followed) {
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(ReadFile(victim), "new\n");
  } else {
    EXPECT_EQ(error, host::Problem::UntrustedLink) << error.message();
    EXPECT_EQ(ReadFile(victim),
              c.targetExists ? std::optional<std::string>("someone's own\n") : std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveThroughSharedLink, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return info.param.name; });

// --- Old contents that cannot be kept safe ------------------------------------------------

// A file that is written in place is first copied; a file that cannot be
// copied is not overwritten, as a write that failed part-way would leave
// nothing of the old list.

class TemporaryFolderSetTo {
 public:
  explicit TemporaryFolderSetTo(const std::string& folder) {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderSetTo() {
    if (saved_) {
      setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryFolderSetTo(const TemporaryFolderSetTo&) = delete;
  TemporaryFolderSetTo& operator=(const TemporaryFolderSetTo&) = delete;

 private:
  std::optional<std::string> saved_;
};

// A file the saver may write but not read: a new file can take its place in
// one rename, but one with a second name must be written in place, and no
// copy can be made of it first.
TEST(SaveInPlaceRefused, AFileThatCannotBeReadIsNotOverwritten) {
  const struct {
    bool secondName;
    std::error_code error;
  } cases[] = {{false, {}}, {true, host::Problem::WriteOnlyFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondName ? "with a second name" : "with one name");
    TreeBuilder folder;
    SetMode(folder.Root(), 0777);
    const std::string target = folder.Path("list.txt");
    WriteFile(target, "old\n");
    GiveTo(target, Owner::Unprivileged);
    SetMode(target, 0222);
    if (c.secondName) fs::create_hard_link(target, folder.Path("other name.txt"));
    const auto before = Snapshot(folder.Root());

    const std::error_code error = SaveAs(Saver::Unprivileged, target, "new\n");

    EXPECT_EQ(error, c.error) << error.message();
    if (c.error) {
      EXPECT_EQ(Snapshot(folder.Root()), before);
    }
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0222u);
    SetMode(target, 0644);
    EXPECT_EQ(ReadFile(target), c.error ? "old\n" : "new\n");
  }
}

TEST(SaveInPlaceRefused, NoWriteWithoutACopyOfTheOldList) {
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  WriteFile(target, "old\n");
  SetMode(target, 0666);
  // Neither the file's folder nor the temporary folder can take a copy.
  SetMode(folder.Root(), 0555);
  const auto before = Snapshot(folder.Root());
  std::error_code error;
  {
    const TemporaryFolderSetTo missing(folder.Path("missing"));
    error = SaveAs(Saver::Unprivileged, target, "new\n");
  }

  EXPECT_EQ(error, host::Problem::NoSafetyCopy) << error.message();
  EXPECT_EQ(Snapshot(folder.Root()), before);
  EXPECT_EQ(ReadFile(target), "old\n");
  SetMode(folder.Root(), 0700);
}

}  // namespace
}  // namespace vorandelix::testing
