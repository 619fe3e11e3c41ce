#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "TestSupport.h"

namespace vorandelix::testing {
namespace {

// What an enumeration handed over, name by name, in words.
class Recorder : public host::EntryVisitor {
 public:
  std::map<std::string, std::string> seen;

  bool Visit(const host::FolderEntry& entry) override {
    std::string what = entry.kind == host::EntryKind::File ? "file" : "folder";
    if (entry.throughLink) what += ", through a link";
    if (entry.systemView) what += ", system view";
    seen[std::string(entry.name)] = what;
    return true;
  }
  bool VisitUnreadable(std::string_view name, std::error_code error) override {
    seen[std::string(name)] = "unreadable: " + error.message();
    return true;
  }
  std::string Text() const {
    std::string text;
    for (const auto& [name, what] : seen) text += name + ": " + what + "\n";
    return text;
  }
};

TEST(PosixFileSystem, TellsWhatEachEntryIs) {
  TreeBuilder t;
  t.File("plain.jpg").Folder("dir").File(".hidden.jpg");
  t.Link("dir-link", "dir").Link("file-link.jpg", "plain.jpg");
  t.Link("dangling.jpg", "nowhere.jpg").Link("through-a-file", "plain.jpg/x");
  t.Link("loop.jpg", "loop.jpg").Link("proc", "/proc");
  ASSERT_EQ(mkfifo(t.Path("pipe").c_str(), 0600), 0);

  struct {
    const char* name;
    const char* withFolders;  // nullptr: not handed over
    const char* filesOnly;
  } cases[] = {
      {"plain.jpg", "file", "file"},
      {"file-link.jpg", "file", "file"},
      {"dir", "folder", nullptr},
      {"dir-link", "folder, through a link", nullptr},
      {"proc", "folder, through a link, system view", nullptr},
      // A link to nothing is no entry. A link that cannot be followed is a
      // problem: it used to vanish just the same.
      {"dangling.jpg", nullptr, nullptr},
      {"through-a-file", nullptr, nullptr},
      {"loop.jpg", "unreadable: Too many levels of symbolic links",
       "unreadable: Too many levels of symbolic links"},
      {"pipe", nullptr, nullptr},
      {".hidden.jpg", nullptr, nullptr},
  };
  for (const auto choice :
       {host::EntryChoice::FilesAndFolders, host::EntryChoice::Files}) {
    const bool withFolders = choice == host::EntryChoice::FilesAndFolders;
    SCOPED_TRACE(withFolders ? "files and folders" : "files");
    host::PosixFileSystem files;
    Recorder recorder;
    ASSERT_FALSE(files.Enumerate(t.Root(), choice, recorder));
    std::map<std::string, std::string> expected;
    for (const auto& c : cases) {
      const char* what = withFolders ? c.withFolders : c.filesOnly;
      if (what != nullptr) expected[c.name] = what;
    }
    EXPECT_EQ(recorder.seen, expected);
  }
}

// Its names can be read, but none of them can be opened: a list of them
// would be a list of paths that no program can use. Files alone are what
// the walk hands over without examining them, so that case is its own.
TEST(PosixFileSystem, FolderThatCanBeReadButNotSearchedCannotBeRead) {
  struct {
    const char* name;
    std::function<void(TreeBuilder&)> make;
  } cases[] = {
      {"files only", [](TreeBuilder& t) { t.File("ro/real.jpg").File("ro/b.png"); }},
      {"files, a folder and links",
       [](TreeBuilder& t) {
         t.File("ro/real.jpg").File("ro/sub/s.jpg");
         t.Link("ro/link.jpg", "real.jpg").Link("ro/dangling.jpg", "nowhere.jpg");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TreeBuilder t;
    c.make(t);
    chmod(t.Root().c_str(), 0755);
    chmod(t.Path("ro").c_str(), 0444);
    const std::optional<std::string> seen = AsUnprivilegedUser([&] {
      host::PosixFileSystem files;
      Recorder recorder;
      if (const std::error_code error = files.Enumerate(
              t.Path("ro"), host::EntryChoice::FilesAndFolders, recorder)) {
        return "cannot be read: " + error.message() + "\n" + recorder.Text();
      }
      return recorder.Text();
    });
    chmod(t.Path("ro").c_str(), 0755);
    if (!seen) GTEST_SKIP() << "cannot run as a user without privileges";
    EXPECT_EQ(*seen, "cannot be read: " + std::string(std::strerror(EACCES)) + "\n");
  }
}

TEST(PosixFileSystem, KnowsTheSystemsViews) {
  TreeBuilder t;
  struct {
    std::string path;
    bool systemView;
  } cases[] = {
      {"/proc", true}, {"/proc/self/task", true}, {"/sys", true},
      {t.Root(), false}, {"/", false},
  };
  host::PosixFileSystem files;
  for (const auto& c : cases) {
    const host::Attributes attributes = files.QueryAttributes(c.path);
    ASSERT_TRUE(attributes.isFolder) << c.path;
    EXPECT_EQ(attributes.systemView, c.systemView) << c.path;
  }
}

}  // namespace
}  // namespace vorandelix::testing
