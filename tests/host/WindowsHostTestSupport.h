#pragma once

// What the Windows host's tests share: folders and files made and read with
// the system's own calls, long paths included, trees removed whole, and list
// text split into lines at CR LF.

#include <windows.h>
#include <winioctl.h>
// windows.h turns the name into ReplaceFileW, which is not FileSystem's.
#undef ReplaceFile

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/windows/Win32.h"

namespace vorandelix::testing {

// Splits list text into lines at CR LF; a bare LF or CR is a fault.
inline std::vector<std::string> Lines(const std::string& text) {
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

inline std::wstring Long(const std::string& path) { return host::win32::LongPath(path); }

inline void MakeFolder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(Long(path).c_str(), nullptr))
      << path << ": " << host::win32::LastError().message();
}

inline void MakeFile(const std::string& path, std::string_view contents = "x") {
  const host::win32::FileHandle file = host::win32::OwnFile(
      CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file) << path << ": " << host::win32::LastError().message();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.get(), contents.data(),
                        static_cast<DWORD>(contents.size()), &written, nullptr));
}

inline void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(Long(path).c_str(), attributes)) << path;
}

inline std::string ReadFile(const std::string& path) {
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
inline void RemoveTree(const std::wstring& folder) {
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

inline std::vector<std::string> Under(const std::string& root,
                                      const std::vector<std::string>& relative) {
  std::vector<std::string> paths;
  for (const std::string& r : relative) paths.push_back(root + "\\" + r);
  return paths;
}

}  // namespace vorandelix::testing
