// Saving the list file with the Windows host.

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "WindowsHostTestSupport.h"
#include "host/windows/WindowsFileSystem.h"
#include "support/TreeBuilder.h"

namespace vorandelix::testing {
namespace {

using ::testing::ElementsAreArray;
using host::win32::Narrow;
using host::win32::Widen;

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

// Open List reads a list file back whole, under a name in any script; what
// is no file, or more than the limit, is not read.
TEST_F(WindowsSaveTest, ReadsAListFileBack) {
  const std::string list = folder.Path("\xC3\x9C" "bersicht.m3u8");
  const std::string text = "#EXTM3U\r\n..\\b\\\xC3\xA9t\xC3\xA9.jpg\r\n";
  ASSERT_FALSE(files.ReplaceFile(list, text));
  folder.Folder("lists");
  const struct {
    const char* name;
    std::string path;
    std::size_t limit;
    std::error_code error;
  } cases[] = {
      {"the file", list, text.size(), {}},
      {"over the limit", list, text.size() - 1, std::make_error_code(std::errc::file_too_large)},
      {"a folder", folder.Path("lists"), 1000, host::Problem::NotOrdinaryFile},
      {"missing", folder.Path("missing.txt"), 1000,
       std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string contents = "left over";
    EXPECT_EQ(files.ReadFile(c.path, c.limit, contents), c.error);
    EXPECT_EQ(contents, c.error ? std::string() : text);
  }
}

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

// A disk that fails part-way through writing a file in place: no real one
// fails on cue, and certainly not twice in a row.
class FailingDisk : public host::WindowsFileSystem {
 public:
  int failingWrites = 0;

 protected:
  bool OverwriteInPlace(void* file, std::string_view contents) override {
    if (failingWrites == 0) return WindowsFileSystem::OverwriteInPlace(file, contents);
    --failingWrites;
    // What got out before the disk went: half of it, over the start.
    LARGE_INTEGER start{};
    DWORD written = 0;
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size() / 2), &written, nullptr);
    }
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
};

// A file with a second name is written in place, where a write that fails
// part-way leaves it damaged: the old list is put back, or, when even that
// fails, kept in a copy the caller is told of.
TEST_F(WindowsSaveTest, AFailedWriteInPlaceKeepsTheOldList) {
  const struct {
    int failingWrites;  // the new list's, then the old one's as it goes back
    bool putBack;
  } cases[] = {{1, true}, {2, false}};
  const std::string list = folder.Path("list.txt");
  const std::string other = folder.Path("other name.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingWrites);
    MakeFile(list, "C:\\old\\a.jpg\r\n");
    ASSERT_TRUE(CreateHardLinkW(Long(other).c_str(), Long(list).c_str(), nullptr));
    FailingDisk disk;
    disk.failingWrites = c.failingWrites;
    std::string kept;

    const std::error_code error =
        disk.ReplaceFile(list, "C:\\new\\b.jpg\r\nC:\\new\\c.jpg\r\nC:\\new\\d.jpg\r\n", kept);

    EXPECT_EQ(error, host::win32::SystemError(ERROR_WRITE_FAULT)) << error.message();
    if (c.putBack) {
      EXPECT_EQ(kept, "");
      EXPECT_EQ(ReadFile(list), "C:\\old\\a.jpg\r\n");
      EXPECT_THAT(AllNames(), ElementsAreArray({"list.txt", "other name.txt"}));
    } else {
      ASSERT_NE(kept, "");
      EXPECT_EQ(ReadFile(kept), "C:\\old\\a.jpg\r\n");
      EXPECT_NE(ReadFile(list), "C:\\old\\a.jpg\r\n");
      // Beside the file, and not hidden: the user is to find it.
      EXPECT_EQ(AllNames().size(), 3u);
      EXPECT_EQ(GetFileAttributesW(Long(kept).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
      DeleteFileW(Long(kept).c_str());
    }
    DeleteFileW(Long(other).c_str());
    DeleteFileW(Long(list).c_str());
  }
}

}  // namespace
}  // namespace vorandelix::testing
