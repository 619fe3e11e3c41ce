// Junctions and folder links: a folder reached before in the same build is
// not entered again.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WindowsHostTestSupport.h"
#include "engine/AddFiles.h"
#include "host/windows/WindowsCollator.h"
#include "host/windows/WindowsFileSystem.h"
#include "support/FakeView.h"
#include "support/TreeBuilder.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;
using host::win32::Widen;

// A folder reached before in the same build, through a junction or a
// folder link, is neither added nor entered again: a link back up the tree
// would otherwise be followed until the paths grew too long.
//
//   photos\a.jpg   photos\back -> ..   photos\again -> .   alias -> photos
class WindowsLinkTest : public ::testing::Test {
 protected:
  // Makes the tree with the system's own links; false where they cannot be
  // made (wine: junctions are refused, and CreateSymbolicLinkW reports
  // success without making anything).
  bool MakeLinks() {
    made.File("photos/a.jpg");
    return Junction(made.Path("photos\\back"), made.Root()) &&
           Junction(made.Path("photos\\again"), made.Path("photos")) &&
           Junction(made.Path("alias"), made.Path("photos"));
  }

  static bool Junction(const std::string& at, const std::string& target) {
    if (!CreateDirectoryW(Long(at).c_str(), nullptr)) return false;
    const host::win32::FileHandle handle = host::win32::OwnFile(CreateFileW(
        Long(at).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) return false;
    const std::wstring substitute = L"\\??\\" + Widen(target);
    const std::size_t bytes = substitute.size() * sizeof(wchar_t);
    // REPARSE_DATA_BUFFER for a mount point: tag, length, reserved, then
    // the substitute and print names (the print name left empty).
    std::vector<char> buffer(8 + 8 + bytes + 2 * sizeof(wchar_t));
    auto word = [&](std::size_t at, WORD value) { std::memcpy(&buffer[at], &value, 2); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    word(4, static_cast<WORD>(buffer.size() - 8));
    word(8, 0);
    word(10, static_cast<WORD>(bytes));
    word(12, static_cast<WORD>(bytes + sizeof(wchar_t)));
    word(14, 0);
    std::memcpy(&buffer[16], substitute.data(), bytes);
    DWORD returned = 0;
    return DeviceIoControl(handle.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0,
                           &returned, nullptr) != 0;
  }

  TreeBuilder made;
};

TEST_F(WindowsLinkTest, AFolderReachedBeforeIsNotEnteredAgain) {
  std::string root;
  if (MakeLinks()) {
    root = made.Root();
  } else if (const char* prepared = std::getenv("VORANDELIX_TEST_LINK_TREE")) {
    // Made by the build on the Linux side with Linux links, which wine
    // shows as links to folders.
    root = prepared;
  } else {
    GTEST_SKIP() << "this system cannot make junctions, and no tree with "
                    "links was prepared (VORANDELIX_TEST_LINK_TREE)";
  }
  host::WindowsFileSystem files;
  host::WindowsCollator collator{L"en-US"};
  FakeView view;
  view.folder = root;
  view.SetLevels("all");
  engine::ListEngine engine(files, collator, view);
  engine.SetYieldInterval(std::chrono::milliseconds(0));
  engine.BuildList("", "");

  // The folder keeps its own path, though "alias" sorts before it; the
  // links inside lead to folders already reached.
  EXPECT_THAT(Lines(view.list), ElementsAreArray({root + "\\photos\\a.jpg"}));
  EXPECT_THAT(engine.FolderList(), ElementsAreArray({root + "\\photos"}));
  EXPECT_EQ(files.QueryAttributes(root + "\\alias").id,
            files.QueryAttributes(root + "\\photos").id);

  class Links : public host::EntryVisitor {
   public:
    std::map<std::string, bool> throughLink;
    bool Visit(const host::FolderEntry& entry) override {
      throughLink[std::string(entry.name)] = entry.throughLink;
      return true;
    }
  } links;
  ASSERT_FALSE(files.Enumerate(root, host::EntryChoice::FilesAndFolders, links));
  EXPECT_EQ(links.throughLink,
            (std::map<std::string, bool>{{"alias", true}, {"photos", false}}));
}

}  // namespace
}  // namespace vorandelix::testing
