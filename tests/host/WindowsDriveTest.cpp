// Drives: listing from a drive root, the volumes and the one holding a
// path, and the host the program takes on Windows.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowsHostTestSupport.h"
#include "engine/AddFiles.h"
#include "host/Host.h"
#include "host/ReadAheadFileSystem.h"
#include "host/windows/DriveVolumes.h"
#include "host/windows/WindowsCollator.h"
#include "host/windows/WindowsFileSystem.h"
#include "support/FakeView.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;
using host::win32::Widen;

// Starting at a drive root: the root has level 0, its folders level 1, and
// a line is the root and the name with no separator doubled. The test runs
// on the drive named by VORANDELIX_TEST_DRIVE (in the cross build, a wine
// drive mapped to an empty folder), which it fills and empties.
TEST(WindowsDriveRoot, ListsFromTheRoot) {
  const char* drive = std::getenv("VORANDELIX_TEST_DRIVE");
  if (drive == nullptr || *drive == '\0') {
    GTEST_SKIP() << "set VORANDELIX_TEST_DRIVE to the root of a drive the test may fill";
  }
  const std::string root = drive;
  ASSERT_EQ(root.back(), '\\');
  const std::wstring wideRoot = Widen(root);
  RemoveTree(wideRoot.substr(0, wideRoot.size() - 1));
  MakeFile(root + "r.jpg");
  MakeFolder(root + "Album");
  MakeFile(root + "Album\\a.jpg");
  MakeFolder(root + "Album\\Deeper");
  MakeFile(root + "Album\\Deeper\\d.jpg");
  MakeFolder(root + "Trash");
  MakeFile(root + "Trash\\t.jpg");
  SetAttributes(root + "Trash", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

  host::WindowsFileSystem files;
  host::WindowsCollator collator;
  FakeView view;
  engine::ListEngine engine(files, collator, view);
  view.folder = root;
  view.parent = true;
  engine.BuildList("", "");
  EXPECT_EQ(engine.BaseLevel(), 0);
  EXPECT_THAT(Lines(view.list),
              ElementsAreArray({root + "r.jpg", root + "Album\\a.jpg"}));

  host::DriveVolumes volumes;
  const std::vector<host::Volume> all = volumes.RealVolumes();
  EXPECT_NE(std::find_if(all.begin(), all.end(),
                         [&](const host::Volume& v) { return v.root == root; }),
            all.end());
  EXPECT_EQ(volumes.VolumeHolding(root + "Album\\Deeper").root, root);
  RemoveTree(wideRoot.substr(0, wideRoot.size() - 1));
}

TEST(WindowsVolumes, DrivesAndTheVolumeHoldingAPath) {
  host::DriveVolumes volumes;
  const std::vector<host::Volume> all = volumes.RealVolumes();
  ASSERT_FALSE(all.empty());
  const auto c = std::find_if(all.begin(), all.end(),
                              [](const host::Volume& v) { return v.root == "C:\\"; });
  ASSERT_NE(c, all.end());
  EXPECT_EQ(c->kind, host::VolumeKind::Fixed);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                             [](const host::Volume& a, const host::Volume& b) {
                               return a.root < b.root;
                             }));
  const struct {
    const char* path;
    const char* root;
  } cases[] = {
      {"C:\\Users\\alex\\Pictures", "C:\\"},
      {"c:\\photos", "C:\\"},
      {"D:\\", "D:\\"},
      {"\\\\server\\share\\photos\\2024", "\\\\server\\share\\"},
      {"\\\\?\\C:\\very\\long", "C:\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(volumes.VolumeHolding(c.path).root, c.root) << c.path;
  }
}

// The host the program takes: on Windows, these classes.
TEST(WindowsHostFactory, GivesTheWindowsHost) {
  EXPECT_NE(dynamic_cast<host::ReadAheadFileSystem*>(host::MakeFileSystem().get()), nullptr);
  EXPECT_NE(dynamic_cast<host::WindowsFileSystem*>(host::MakeFileSystem(false).get()), nullptr);
  EXPECT_NE(dynamic_cast<host::WindowsCollator*>(host::MakeTextCollator().get()), nullptr);
  EXPECT_NE(dynamic_cast<host::DriveVolumes*>(host::MakeVolumes().get()), nullptr);
  EXPECT_TRUE(host::DisplayAvailable());
}

}  // namespace
}  // namespace vorandelix::testing
