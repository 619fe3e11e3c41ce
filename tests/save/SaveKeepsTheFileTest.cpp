// Replacing the list file keeps what the file is besides its contents: its
// permissions, owner, other names, links and extended attributes.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "SaveTestSupport.h"
#include "support/Unprivileged.h"

namespace vorandelix::testing {
namespace {

// --- The host's replacement of a file --------------------------------------------

mode_t ModeOf(const std::string& path) {
  // The zero-initialised struct means a failed stat records the path and then yields mode 0, so
  // the caller's mode check fails too instead of reading garbage.
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // Masking with 07777 keeps the permission bits with setuid, setgid and sticky and drops the
  // file-type bits, so a regular file chmodded to 0640 compares equal to 0640.
  return info.st_mode & 07777;
}

TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
  TreeBuilder folder;
  const std::string target = folder.Path("list.txt");
  WriteFile(target, "old\n");
  // 0640 differs from the owner-only mode mkstemp gives, so a replacement that kept the temporary
  // file's mode would show here.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  host::PosixFileSystem files;

  // The returned error_code converts to false only when there is no error.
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
  // umask returns the previous mask, which is put back right after the call so later tests run
  // under the usual mask. Under 027 a file created with 0666 ends as 0666 & ~027 = 0640, the value
  // checked below.
  const mode_t saved = umask(027);

  const std::error_code error = files.ReplaceFile(target, "new\n");
  umask(saved);

  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(ModeOf(target), 0640u);
}

TEST(ReplaceFile, LinkToTheListStaysALink) {
  TreeBuilder folder;
  const std::string real = folder.Path("real.txt");
  const std::string link = folder.Path("link.txt");
  WriteFile(real, "old\n");
  // The link holds real.txt's absolute path; after the replace link.txt must still be a symlink
  // and the new text must be in real.txt, so the link is followed rather than renamed over.
  fs::create_symlink(real, link);
  host::PosixFileSystem files;

  EXPECT_FALSE(files.ReplaceFile(link, "new\n"));

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "new\n");
}

TEST(ReplaceFile, RefusesWhatIsNotAnOrdinaryFile) {
  host::PosixFileSystem files;
  // /dev/null is a character device, not an ordinary file, so the expected result is the
  // NotOrdinaryFile problem.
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
  // The link count: a replacement that gave the name a new inode would drop it from 2 to 1 in the
  // hard-link cases.
  nlink_t names = 0;
  std::map<std::string, std::string> attributes;  // extended, ACLs included
  // The defaulted equality compares every field, so one changed bit, link or attribute fails the
  // comparison of two optionals.
  friend bool operator==(const Identity&, const Identity&) = default;
};

std::ostream& operator<<(std::ostream& os, const Identity& id) {
  // std::oct prints the mode as, for example, 640, and std::dec is restored so the link count
  // prints in decimal. Values are shown only by size because an ACL value is binary.
  os << "owner " << id.owner << ", group " << id.group << ", mode " << std::oct
     << id.mode << std::dec << ", " << id.names << " name(s)";
  for (const auto& [name, value] : id.attributes) {
    os << ", " << name << " (" << value.size() << " bytes)";
  }
  return os;
}

std::optional<Identity> IdentityOf(const std::string& path) {
  struct stat info {};
  // nullopt when nothing is at the path yet, as with a dangling link's target; the test then skips
  // the identity check.
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  Identity id{info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink, {}};
  char names[4096];
  // listxattr gives the total length of the NUL-separated names, or -1 when the file system has
  // none or the list does not fit in 4096 bytes; then the loop does not run and the map stays
  // empty.
  const ssize_t size = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size;) {
    const std::string name(names + at);
    // Each name ends in a NUL, so the string stops there and the offset skips the terminator too:
    // "user.origin" moves at from 0 to 12.
    at += static_cast<ssize_t>(name.size()) + 1;
    char value[4096];
    // A value that cannot be read or is longer than the buffer returns -1 and is left out of the
    // map.
    const ssize_t length = getxattr(path.c_str(), name.c_str(), value, sizeof value);
    if (length >= 0) id.attributes[name] = std::string(value, static_cast<std::size_t>(length));
  }
  return id;
}

// A POSIX ACL as the kernel keeps it in an extended attribute: the owner,
// one more user (nobody), the group, the mask and the others.
std::string AclWithNobody(unsigned ownerPerms, unsigned nobodyPerms) {
  std::string acl;
  // Appends the value's four bytes in host byte order, as the integer lies in memory.
  auto put32 = [&](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
  // Each entry is 2 + 2 + 4 = 8 bytes, so the whole ACL is 4 + 5 × 8 = 44 bytes.
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    acl.append(reinterpret_cast<const char*>(&tag), 2);
    acl.append(reinterpret_cast<const char*>(&perm), 2);
    put32(id);
  };
  put32(2);  // version
  entry(0x01, static_cast<std::uint16_t>(ownerPerms), 0xFFFFFFFF);
  entry(0x02, static_cast<std::uint16_t>(nobodyPerms), 65534);
  entry(0x04, 4, 0xFFFFFFFF);
  // The mask is at least what the added user and the group hold: nobodyPerms 5 gives 5 | 4 = 5,
  // and 6 gives 6.
  entry(0x10, static_cast<std::uint16_t>(nobodyPerms | 4), 0xFFFFFFFF);
  entry(0x20, 4, 0xFFFFFFFF);
  return acl;
}

struct KeptCase {
  const char* name;
  // Handed to SaveAs below, which runs the save as the user it names.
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
       // 02604 includes the setgid bit, which IdentityOf's 07777 mask keeps, so the replace must
       // carry it over.
       chmod(f.Path("list.txt").c_str(), 02604);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"HardLinkedFile", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("l.txt"), "old\n");
       // With two names, both must read "new" and the link count must stay 2; writing a new inode
       // under l.txt would leave l2.txt holding "old".
       fs::create_hard_link(f.Path("l.txt"), f.Path("l2.txt"));
       names = {f.Path("l.txt"), f.Path("l2.txt")};
       return f.Path("l.txt");
     }},
    {"HardLinkedFileSavedByAnotherUser", Saver::Unprivileged, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       // The 0777 folder and 0666 file let the other user create and write there, while the file's
       // owner stays the user who made it.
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
       // The relative target is resolved against the link's own folder.
       fs::create_symlink("real.txt", f.Path("link.txt"));
       names = {f.Path("real.txt")};
       return f.Path("link.txt");
     },
     true},
    {"DanglingLinkMakesItsTarget", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       // The target is missing, so IdentityOf returns nullopt and missing.txt becomes the one
       // entry allowed to appear.
       fs::create_symlink(f.Path("missing.txt"), f.Path("link.txt"));
       names = {f.Path("missing.txt")};
       return f.Path("link.txt");
     },
     true},
    {"ChainOfRelativeLinks", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       fs::create_directory(f.Path("sub"));
       fs::create_symlink("b.txt", f.Path("a.txt"));
       // a.txt leads to b.txt and then to sub/c.txt, each resolved from its link's folder; c.txt
       // is made in sub, so the root listing gains nothing.
       fs::create_symlink("sub/c.txt", f.Path("b.txt"));
       names = {f.Path("sub/c.txt")};
       return f.Path("a.txt");
     },
     true},
    {"AnotherUsersFileSavedByRoot", Saver::Self, true,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       chmod(f.Path("list.txt").c_str(), 0664);
       // The file belongs to nobody, and saving as root must not make root its owner.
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
       // In a sticky folder only the file's owner may rename or remove it, though here anyone may
       // write it.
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
       // Made read-only after the file is written, so the saver cannot add an entry beside the
       // file; the listing check below then rules out any leftover.
       chmod(f.Root().c_str(), 0555);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
    {"ExtendedAttribute", Saver::Self, false,
     [](const TreeBuilder& f, std::vector<std::string>& names) {
       WriteFile(f.Path("list.txt"), "old\n");
       // A nonzero result means the file system refuses the attribute; the empty name returned
       // makes the test skip.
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
       // With 0755 the other user cannot create entries in the folder; the file's write access
       // comes only from the ACL.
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
       // The file inherited an access ACL from the folder's default; removing it and setting 0644
       // leaves a plain file, so a newly created replacement would differ by gaining that ACL.
       removexattr(f.Path("list.txt").c_str(), "system.posix_acl_access");
       chmod(f.Path("list.txt").c_str(), 0644);
       names = {f.Path("list.txt")};
       return f.Path("list.txt");
     }},
};

// gtest prints a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class SaveKeepsTheFile : public ::testing::TestWithParam<KeptCase> {};

TEST_P(SaveKeepsTheFile, WritesTheNewListAndKeepsWhatTheFileIs) {
  const KeptCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TreeBuilder folder;
  std::vector<std::string> names;
  // make fills names with every path that must read the new list and returns the name to save
  // under; an empty return means the fixture could not be built.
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
    // Taken from the first name after the save, so owner, group, mode bits, link count and
    // attributes must all match.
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

// The lambda names each instance after its case, for example
// Saving/SaveKeepsTheFile.WritesTheNewListAndKeepsWhatTheFileIs/OrdinaryFile; the names therefore
// hold only letters.
INSTANTIATE_TEST_SUITE_P(Saving, SaveKeepsTheFile, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorandelix::testing
