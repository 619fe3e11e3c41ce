// The Windows host on real folders, and the list engine on top of it: what
// the engine sees of hidden and system attributes, drive roots, long paths,
// names beyond ASCII, links and junctions, and how a list file is saved.

#include <windows.h>
#include <winioctl.h>
// windows.h turns the name into ReplaceFileW, which is not FileSystem's.
#undef ReplaceFile

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/AddFiles.h"
#include "engine/basSortSearch.h"
#include "host/Host.h"
#include "host/ReadAheadFileSystem.h"
#include "host/windows/DriveVolumes.h"
#include "host/windows/Win32.h"
#include "host/windows/WindowsCollator.h"
#include "host/windows/WindowsFileSystem.h"
#include "support/FakeView.h"
#include "support/TreeBuilder.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using host::win32::Narrow;
using host::win32::Widen;

// Splits list text into lines at CR LF; a bare LF or CR is a fault.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos)
        << "a line end other than CR LF in: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

std::wstring Long(const std::string& path) { return host::win32::LongPath(path); }

void MakeFolder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(Long(path).c_str(), nullptr))
      << path << ": " << host::win32::LastError().message();
}

void MakeFile(const std::string& path, std::string_view contents = "x") {
  const host::win32::FileHandle file = host::win32::OwnFile(
      CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file) << path << ": " << host::win32::LastError().message();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.get(), contents.data(),
                        static_cast<DWORD>(contents.size()), &written, nullptr));
}

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(Long(path).c_str(), attributes)) << path;
}

std::string ReadFile(const std::string& path) {
  const host::win32::FileHandle file = host::win32::OwnFile(
      CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, 0, nullptr));
  if (!file) return "<cannot open>";
  std::string text(1 << 16, '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read,
                  nullptr)) {
    return "<cannot read>";
  }
  text.resize(read);
  return text;
}

// Everything in `folder` and below, attributes cleared first so that
// read-only files go too.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  const host::win32::FindHandle find =
      host::win32::OwnFind(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic,
                                            &data, FindExSearchNameMatch, nullptr, 0));
  if (find) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (!link) RemoveTree(path);
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find.get(), &data));
  }
}

std::vector<std::string> Under(const std::string& root,
                               const std::vector<std::string>& relative) {
  std::vector<std::string> paths;
  for (const std::string& r : relative) paths.push_back(root + "\\" + r);
  return paths;
}

// The awkward cases of a Windows tree:
//
//   top.jpg
//   A\       a1.jpg IMG_10.JPG IMG_2.jpg notes.txt
//            read-only.jpg (read-only)  archived.jpg (archive)
//            hidden.jpg (hidden)  system.jpg (system)
//   A\A1\    deep.jpg
//   .dot\    d.jpg              a leading dot hides nothing on Windows
//   Hidden\  h.jpg              a hidden folder: neither listed nor entered
//   System\  s.jpg              a system folder: the same
//   Ölbild\  über.jpg  日本.jpg
class WindowsTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("top.jpg");
    for (const char* name : {"a1.jpg", "IMG_10.JPG", "IMG_2.jpg", "notes.txt",
                             "read-only.jpg", "archived.jpg", "hidden.jpg",
                             "system.jpg"}) {
      tree.File(std::string("A/") + name);
    }
    SetAttributes(tree.Path("A\\read-only.jpg"), FILE_ATTRIBUTE_READONLY);
    SetAttributes(tree.Path("A\\archived.jpg"), FILE_ATTRIBUTE_ARCHIVE);
    SetAttributes(tree.Path("A\\hidden.jpg"), FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(tree.Path("A\\system.jpg"), FILE_ATTRIBUTE_SYSTEM);
    tree.File("A/A1/deep.jpg");
    tree.File(".dot/d.jpg");
    tree.File("Hidden/h.jpg");
    SetAttributes(tree.Path("Hidden"), FILE_ATTRIBUTE_HIDDEN);
    tree.File("System/s.jpg");
    SetAttributes(tree.Path("System"), FILE_ATTRIBUTE_SYSTEM);
    tree.File("\xC3\x96lbild/\xC3\xBC" "ber.jpg");
    tree.File("\xC3\x96lbild/\xE6\x97\xA5\xE6\x9C\xAC.jpg");
    engine.SetYieldInterval(std::chrono::milliseconds(0));
    readAheadEngine.SetYieldInterval(std::chrono::milliseconds(0));
    poolEngine.SetYieldInterval(std::chrono::milliseconds(0));
  }
  // Some paths of the tree are longer than the standard library reaches on
  // every system: they go before the builder removes the rest.
  void TearDown() override { RemoveTree(Long(tree.Root())); }

  TreeBuilder tree;
  host::WindowsFileSystem files;
  host::WindowsCollator collator{L"en-US"};
  FakeView view;
  engine::ListEngine engine{files, collator, view};
  // As the program reads: folders read ahead on a second thread.
  host::ReadAheadFileSystem readAhead{files};
  engine::ListEngine readAheadEngine{readAhead, collator, view};
  // As on a network share: several readers, which guess.
  host::ReadAheadFileSystem pool{files, 4};
  engine::ListEngine poolEngine{pool, collator, view};
};

TEST_F(WindowsTreeTest, AttributesDecideWhatIsListedNotNames) {
  view.folder = tree.Root();
  view.parent = true;
  view.SetLevels("all");
  for (engine::ListEngine* builder : {&engine, &readAheadEngine, &poolEngine}) {
    SCOPED_TRACE(builder == &engine ? "plain" : builder == &poolEngine ? "four readers" : "read ahead");
    builder->BuildList("", "");

    EXPECT_THAT(Lines(view.list),
                ElementsAreArray(Under(
                    tree.Root(),
                    {"top.jpg", ".dot\\d.jpg", "A\\a1.jpg", "A\\archived.jpg",
                     "A\\IMG_2.jpg", "A\\IMG_10.JPG", "A\\read-only.jpg",
                     "A\\A1\\deep.jpg", "\xC3\x96lbild\\\xC3\xBC" "ber.jpg",
                     "\xC3\x96lbild\\\xE6\x97\xA5\xE6\x9C\xAC.jpg"})));
    // Every line, the last one too, ends in CR LF.
    EXPECT_EQ(view.list.substr(view.list.size() - 2), "\r\n");
    EXPECT_EQ(view.report.end, engine::BuildEnd::Finished);
    EXPECT_EQ(view.report.fileCount, 10);
    EXPECT_THAT(view.report.unreadable, IsEmpty());
  }
}

// Levels are counted in backslashes below the start folder.
TEST_F(WindowsTreeTest, ListsTheChosenLevels) {
  const struct {
    const char* levels;
    std::vector<std::string> lines;
  } cases[] = {
      {"1",
       {".dot\\d.jpg", "A\\a1.jpg", "A\\archived.jpg", "A\\IMG_2.jpg", "A\\IMG_10.JPG",
        "A\\read-only.jpg", "\xC3\x96lbild\\\xC3\xBC" "ber.jpg",
        "\xC3\x96lbild\\\xE6\x97\xA5\xE6\x9C\xAC.jpg"}},
      {"2", {"A\\A1\\deep.jpg"}},
      {"3", {}},
      {"none", {}},
  };
  for (engine::ListEngine* builder : {&engine, &readAheadEngine, &poolEngine}) {
    for (const auto& c : cases) {
      view.folder = tree.Root() + "\\";  // a final separator changes nothing
      view.SetLevels(c.levels);
      builder->BuildList("", "");
      EXPECT_THAT(Lines(view.list), ElementsAreArray(Under(tree.Root(), c.lines)))
          << "levels " << c.levels
          << (builder == &engine ? "" : ", read ahead");
    }
  }
}

class Collect : public host::EntryVisitor {
 public:
  std::map<std::string, host::EntryKind> entries;
  bool Visit(const host::FolderEntry& entry) override {
    entries[std::string(entry.name)] = entry.kind;
    return true;
  }
};

TEST_F(WindowsTreeTest, EnumerationAndAttributeQuery) {
  using host::EntryKind;
  Collect all;
  ASSERT_FALSE(files.Enumerate(tree.Root() + "\\", host::EntryChoice::FilesAndFolders, all));
  EXPECT_EQ(all.entries, (std::map<std::string, EntryKind>{
                             {".dot", EntryKind::Folder},
                             {"A", EntryKind::Folder},
                             {"top.jpg", EntryKind::File},
                             {"\xC3\x96lbild", EntryKind::Folder}}));
  Collect filesOnly;
  ASSERT_FALSE(files.Enumerate(tree.Path("A"), host::EntryChoice::Files, filesOnly));
  std::vector<std::string> names;
  for (const auto& [name, kind] : filesOnly.entries) {
    EXPECT_EQ(kind, EntryKind::File) << name;
    names.push_back(name);
  }
  EXPECT_THAT(names, UnorderedElementsAreArray({"a1.jpg", "IMG_10.JPG", "IMG_2.jpg",
                                                "notes.txt", "read-only.jpg",
                                                "archived.jpg"}));

  const std::error_code missing =
      files.Enumerate(tree.Path("missing"), host::EntryChoice::Files, filesOnly);
  // The system's code, which tells what it means.
  EXPECT_EQ(missing, std::errc::no_such_file_or_directory) << missing.message();
  EXPECT_FALSE(missing.message().empty());

  const host::Attributes folder = files.QueryAttributes(tree.Path("A"));
  EXPECT_TRUE(folder.exists && folder.isFolder);
  // The same folder written another way has the same identity.
  const host::Attributes again = files.QueryAttributes(tree.Path("A\\A1\\..\\"));
  EXPECT_TRUE(again.isFolder);
  EXPECT_EQ(again.id, folder.id);
  EXPECT_NE(files.QueryAttributes(tree.Path("A\\A1")).id, folder.id);
  const host::Attributes file = files.QueryAttributes(tree.Path("top.jpg"));
  EXPECT_TRUE(file.exists);
  EXPECT_FALSE(file.isFolder);
  const host::Attributes none = files.QueryAttributes(tree.Path("none.jpg"));
  EXPECT_FALSE(none.exists);
  EXPECT_EQ(none.error, std::errc::no_such_file_or_directory) << none.error.message();
}

// A share's folders are read several at once. A UNC path is a share by its
// name alone; a folder on a fixed drive is not.
TEST_F(WindowsTreeTest, StorageOfAFolder) {
  EXPECT_EQ(files.StorageOf(tree.Root()), host::Storage::Local);
  EXPECT_EQ(files.StorageOf("\\\\server\\share\\photos\\"), host::Storage::Network);
}

TEST_F(WindowsTreeTest, CurrentFolder) {
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(tree.Path("A")).c_str()));
  const std::string current = files.CurrentFolder();
  SetCurrentDirectoryW(before);
  EXPECT_EQ(current, tree.Path("A"));
  // A relative path is taken from the current folder.
  EXPECT_EQ(files.QueryAttributes(".").isFolder, true);
}

TEST_F(WindowsTreeTest, PathsLongerThanMaxPath) {
  // Each level 50 characters: six of them take the path past 260.
  std::string deep = tree.Root();
  for (int level = 0; level < 6; ++level) {
    deep += "\\level-" + std::to_string(level) + "-" + std::string(42, 'x');
    MakeFolder(deep);
  }
  ASSERT_GT(deep.size(), 260u);
  MakeFile(deep + "\\far.jpg");

  view.folder = tree.Root();
  view.SetLevels("all");
  engine.BuildList("", "");
  const std::vector<std::string> lines = Lines(view.list);
  EXPECT_NE(std::find(lines.begin(), lines.end(), deep + "\\far.jpg"), lines.end())
      << view.list;
  EXPECT_THAT(view.report.unreadable, IsEmpty());

  EXPECT_TRUE(files.QueryAttributes(deep).isFolder);
  ASSERT_FALSE(files.ReplaceFile(deep + "\\list.txt", "a\r\n"));
  EXPECT_EQ(ReadFile(deep + "\\list.txt"), "a\r\n");
}

// A name that is not valid UTF-16 (a lone surrogate, which Windows allows)
// has no UTF-8 form: it is left out and counted, not listed under another
// name.
TEST_F(WindowsTreeTest, NamesThatAreNotTextAreLeftOut) {
  const std::wstring odd = Long(tree.Path("A")) + L"\\odd\xD800.jpg";
  const host::win32::FileHandle file = host::win32::OwnFile(CreateFileW(
      odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  if (!file) GTEST_SKIP() << "this file system refuses a lone surrogate in a name";
  view.folder = tree.Path("A");
  view.parent = true;
  engine.BuildList("", "");
  EXPECT_EQ(view.report.namesLeftOut, 1);
  EXPECT_EQ(Lines(view.list).size(), 6u);
  // Its UTF-8 form turns back into the same name.
  EXPECT_EQ(Widen(Narrow(L"odd\xD800.jpg")), L"odd\xD800.jpg");
}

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

TEST(WindowsCollator, OrdersNamesAsPeopleExpect) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"IMG_2.jpg", "IMG_10.jpg", -1},  // digit runs by value
      {"IMG_0010.jpg", "IMG_9.jpg", 1},
      {"img_2.JPG", "IMG_10.jpg", -1},
      {"apple", "Banana", -1},  // capitals do not come first
      {"Photo.JPG", "photo.jpg", 0},  // differ only in case
      {"", "a", -1},
      {"\xC3\x96lbild", "Zebra", -1},  // Ö with the O's, not after Z
      {"\xC3\x84pfel", "Birne", -1},
      {"x9", "x10", -1},
      {"Album 2", "Album 10", -1},
  };
  for (const std::wstring& locale : {std::wstring(L"en-US"), std::wstring()}) {
    const host::WindowsCollator collator(locale);
    for (const auto& c : cases) {
      EXPECT_EQ(engine::CompareText(collator, c.a, c.b), c.order) << c.a << " | " << c.b;
      EXPECT_EQ(engine::CompareText(collator, c.b, c.a), -c.order) << c.b << " | " << c.a;
    }
  }
}

// The engine's sorts on top of the Windows collator: names equal but for
// case in one order whatever the input (ties by bytes), folder paths
// component by component so that the backslash never collates as
// punctuation.
TEST(WindowsCollator, SortsNamesAndFolderPaths) {
  const host::WindowsCollator collator(L"en-US");
  std::vector<std::string> a = {"b.jpg", "IMG_10.jpg", "B.JPG", "A.jpg", "a.jpg",
                                "IMG_2.jpg", "B.jpg"};
  std::vector<std::string> b(a.rbegin(), a.rend());
  engine::SortTexts(a, collator);
  engine::SortTexts(b, collator);
  EXPECT_EQ(a, (std::vector<std::string>{"A.jpg", "a.jpg", "B.JPG", "B.jpg", "b.jpg",
                                         "IMG_2.jpg", "IMG_10.jpg"}));
  EXPECT_EQ(a, b);

  std::vector<std::string> folders = {
      "C:\\r\\b",   "C:\\r\\a b",  "C:\\r\\a-b", "C:\\r\\a\\x", "C:\\r\\A",
      "C:\\r\\a",   "C:\\r\\a\\X2", "C:\\r\\a\\x10", "C:\\r",
  };
  engine::SortFolderPaths(folders, collator);
  EXPECT_EQ(folders, (std::vector<std::string>{
                         "C:\\r", "C:\\r\\A", "C:\\r\\a", "C:\\r\\a\\x",
                         "C:\\r\\a\\X2", "C:\\r\\a\\x10", "C:\\r\\a b",
                         "C:\\r\\a-b", "C:\\r\\b"}));
}

TEST(WindowsCollator, SortKeysAgreeWithTheComparison) {
  const host::WindowsCollator collator(L"en-US");
  std::vector<std::string> texts = {"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "Zebra",
                                    "\xC3\x96lbild", "apple", "Apple", "a b", "a-b",
                                    "x10", "x9", "\xE6\x97\xA5\xE6\x9C\xAC"};
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::string keys;
  std::vector<std::size_t> ends;
  if (!collator.MakeSortKeys(views, keys, ends)) {
    EXPECT_FALSE(collator.KeysInUse());
    GTEST_SKIP() << "this system's sort keys ignore the digit rule: names are "
                    "sorted by comparisons";
  }
  ASSERT_EQ(ends.size(), texts.size());
  auto key = [&](std::size_t k) {
    const std::size_t start = k == 0 ? 0 : ends[k - 1];
    return keys.substr(start, ends[k] - start);
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const int byKey = key(i) < key(j) ? -1 : (key(j) < key(i) ? 1 : 0);
      EXPECT_EQ(byKey, collator.Compare(texts[i], texts[j]))
          << texts[i] << " | " << texts[j];
    }
  }
}

// The list file is replaced only once the new text is safely written; on
// any failure the old file stays as it was, no temporary file is left
// behind, and the reason is in words.
class WindowsSaveTest : public ::testing::Test {
 protected:
  // Names the enumeration hides (the temporary file is hidden) included.
  std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    const host::win32::FindHandle find = host::win32::OwnFind(
        FindFirstFileExW((Long(folder.Root()) + L"\\*").c_str(), FindExInfoBasic,
                         &data, FindExSearchNameMatch, nullptr, 0));
    if (find) {
      do {
        const std::string name = Narrow(data.cFileName);
        if (name != "." && name != "..") names.push_back(name);
      } while (FindNextFileW(find.get(), &data));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TreeBuilder folder;
  host::WindowsFileSystem files;
};

TEST_F(WindowsSaveTest, WritesAndReplaces) {
  const std::string list = folder.Path("\xC3\x9C" "bersicht.txt");
  const std::string text = "C:\\photos\\\xC3\xA9t\xC3\xA9.jpg\r\nC:\\photos\\b.jpg\r\n";
  ASSERT_FALSE(files.ReplaceFile(list, text));
  // UTF-8 without a byte-order mark, CR LF as given.
  EXPECT_EQ(ReadFile(list), text);
  ASSERT_FALSE(files.ReplaceFile(list, "second\r\n"));
  EXPECT_EQ(ReadFile(list), "second\r\n");
  EXPECT_THAT(AllNames(), ElementsAreArray({"\xC3\x9C" "bersicht.txt"}));
  // The saved file is not hidden like the temporary file it was.
  const DWORD attributes = GetFileAttributesW(Long(list).c_str());
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  // A relative name is taken from the current folder.
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(folder.Root()).c_str()));
  const std::error_code relative = files.ReplaceFile("relative.txt", "r");
  SetCurrentDirectoryW(before);
  EXPECT_FALSE(relative) << relative.message();
  EXPECT_EQ(ReadFile(folder.Path("relative.txt")), "r");
}

TEST_F(WindowsSaveTest, FailuresLeaveTheOldFileAlone) {
  folder.File("read-only.txt", "old");
  SetAttributes(folder.Path("read-only.txt"), FILE_ATTRIBUTE_READONLY);
  folder.Folder("folder.txt");
  folder.File("plain-file", "old");
  const struct {
    std::string path;
    std::error_condition error;
  } cases[] = {
      {folder.Path("read-only.txt"), make_error_code(host::Problem::ReadOnlyFile).default_error_condition()},
      {folder.Path("folder.txt"), std::errc::not_a_directory},
      {folder.Path("missing\\list.txt"), make_error_code(host::Problem::FolderMissing).default_error_condition()},
      {folder.Path("plain-file\\list.txt"), std::errc::not_a_directory},
      {"", make_error_code(host::Problem::NoFileName).default_error_condition()},
  };
  for (const auto& c : cases) {
    const std::error_code error = files.ReplaceFile(c.path, "new");
    EXPECT_EQ(error, c.error) << c.path << ": " << error.message();
  }
  EXPECT_EQ(ReadFile(folder.Path("read-only.txt")), "old");
  EXPECT_EQ(ReadFile(folder.Path("plain-file")), "old");
  EXPECT_THAT(AllNames(), ElementsAreArray({"folder.txt", "plain-file", "read-only.txt"}));
  SetAttributes(folder.Path("read-only.txt"), FILE_ATTRIBUTE_NORMAL);
}

// Saving keeps what the list file is: its other names (hard links) and its
// attributes.
TEST_F(WindowsSaveTest, KeepsTheFilesNamesAndAttributes) {
  const std::string list = folder.Path("list.txt");
  const std::string other = folder.Path("other name.txt");
  MakeFile(list, "old");
  ASSERT_TRUE(CreateHardLinkW(Long(other).c_str(), Long(list).c_str(), nullptr));
  const std::error_code linked = files.ReplaceFile(list, "new\r\n");
  EXPECT_FALSE(linked) << linked.message();
  EXPECT_EQ(ReadFile(list), "new\r\n");
  EXPECT_EQ(ReadFile(other), "new\r\n");
  EXPECT_THAT(AllNames(), ElementsAreArray({"list.txt", "other name.txt"}));

  const std::string hidden = folder.Path("hidden.txt");
  MakeFile(hidden, "old");
  SetAttributes(hidden, FILE_ATTRIBUTE_HIDDEN);
  const std::error_code error = files.ReplaceFile(hidden, "new");
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(ReadFile(hidden), "new");
  EXPECT_NE(GetFileAttributesW(Long(hidden).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_THAT(AllNames(), ElementsAreArray({"hidden.txt", "list.txt", "other name.txt"}));
}

TEST_F(WindowsSaveTest, AFileHeldOpenByAnotherProgramIsNotReplaced) {
  const std::string list = folder.Path("list.txt");
  MakeFile(list, "old");
  // Held as an editor holds a file it has open: nobody may delete it.
  const host::win32::FileHandle held = host::win32::OwnFile(
      CreateFileW(Long(list).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  const std::error_code error = files.ReplaceFile(list, "new");
  EXPECT_EQ(error, std::errc::device_or_resource_busy) << error.message();
  EXPECT_EQ(ReadFile(list), "old");
  EXPECT_THAT(AllNames(), ElementsAreArray({"list.txt"}));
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
