// The Windows host on a real tree, and the list engine on top of it: hidden
// and system attributes, levels, enumeration, long paths and names beyond
// ASCII.

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "WindowsHostTestSupport.h"
#include "engine/AddFiles.h"
#include "host/ReadAheadFileSystem.h"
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

// A name's UTF-16 turns into UTF-8 and back unchanged, a lone surrogate too
// (in three bytes, as WTF-8 writes it): also where the file system refuses
// such a name, as wine's does.
TEST(WindowsText, NamesTurnIntoUtf8AndBack) {
  const struct {
    const char* name;
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {"ASCII", L"a.jpg", "a.jpg"},
      {"two bytes", L"\u00D6lbild.jpg", "\xC3\x96lbild.jpg"},
      {"a pair of surrogates", L"\xD83D\xDCF7.jpg", "\xF0\x9F\x93\xB7.jpg"},
      {"a high surrogate alone", L"odd\xD800.jpg", "odd\xED\xA0\x80.jpg"},
      {"a low surrogate alone", L"odd\xDFFF.jpg", "odd\xED\xBF\xBF.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(c.wide), c.utf8);
    EXPECT_EQ(Widen(c.utf8), c.wide);
  }
}

}  // namespace
}  // namespace vorandelix::testing
