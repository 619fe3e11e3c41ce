#include "host/windows/WindowsFileSystem.h"

#include <vector>

#include "host/windows/Win32.h"

namespace vorandelix::host {
namespace {

using win32::SystemError;
using win32::LongPath;
using win32::Narrow;

FolderId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
              info.nFileIndexLow};
}

// What `path` (a "\\?\" path) is, following links and junctions. False with
// the system's error when it cannot be opened.
bool InfoOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  // No right to the contents is asked for: a file that another program holds
  // open, or one that may not be read, still tells what it is.
  const win32::FileHandle handle = win32::OwnFile(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle && GetFileInformationByHandle(handle.get(), &info);
}

// Hidden and system entries are the ones Windows keeps out of a user's
// sight ("System Volume Information", "$Recycle.Bin", desktop.ini); the
// attribute decides, not the name.
constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A reparse point that stands for another name (a symbolic link, a
// junction) is followed. Other reparse points (cloud placeholders,
// deduplicated files) are what their attributes say. Wine reports no tag
// for the Unix links it shows as reparse points.
bool StandsForAnotherName(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (data.dwReserved0 == 0 || IsReparseTagNameSurrogate(data.dwReserved0));
}

}  // namespace

std::error_code WindowsFileSystem::Enumerate(const std::string& folder,
                                     EntryChoice choice,
                                     EntryVisitor& visitor) {
  const win32::QuietDriveErrors quiet;
  std::wstring base = LongPath(folder);
  if (base.empty()) return win32::LastError();
  if (base.back() != L'\\') base.push_back(L'\\');

  WIN32_FIND_DATAW data;
  const win32::FindHandle find = win32::OwnFind(FindFirstFileExW(
      (base + L'*').c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
      nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    const DWORD error = GetLastError();
    // A drive root holds no "." entry: an empty one finds nothing at all.
    if (error == ERROR_FILE_NOT_FOUND) return {};
    return SystemError(error);
  }

  const bool withFolders = choice == EntryChoice::FilesAndFolders;
  std::string name;
  std::wstring path;
  for (;;) {
    const DWORD attributes = data.dwFileAttributes;
    const std::wstring_view wideName(data.cFileName);
    const bool dots = wideName == L"." || wideName == L"..";
    if (!dots && (attributes & kHidden) == 0 &&
        (attributes & FILE_ATTRIBUTE_DEVICE) == 0) {
      FolderEntry entry;
      bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      bool keep = true;
      const bool link = StandsForAnotherName(data);
      if (link || (isFolder && withFolders)) {
        path.assign(base).append(wideName);
        BY_HANDLE_FILE_INFORMATION info;
        if (InfoOf(path, info)) {
          isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
          if (isFolder) {
            entry.id = IdOf(info);
            entry.throughLink = link;
          }
        } else {
          keep = false;
          // A link whose target has gone is not an entry worth listing, nor
          // is a folder removed since the enumeration saw it; anything else
          // is there but cannot be examined.
          const DWORD error = GetLastError();
          if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            name = Narrow(wideName);
            if (!visitor.VisitUnreadable(name, SystemError(error))) return {};
          }
        }
      }
      if (keep && (!isFolder || withFolders)) {
        entry.kind = isFolder ? EntryKind::Folder : EntryKind::File;
        name = Narrow(wideName);
        entry.name = name;
        if (!visitor.Visit(entry)) return {};
      }
    }
    if (!FindNextFileW(find.get(), &data)) {
      const DWORD error = GetLastError();
      if (error == ERROR_NO_MORE_FILES) return {};
      return SystemError(error);
    }
  }
}

Storage WindowsFileSystem::StorageOf(const std::string& folder) {
  const win32::QuietDriveErrors quiet;
  const std::wstring full = LongPath(folder);
  if (full.empty()) return Storage::Local;
  // "\\?\UNC\server\share" is a share by its very name; a drive letter
  // may be a share mapped to it, or a folder mounted from one.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) return Storage::Network;
  std::vector<wchar_t> volume(full.size() + 2);
  if (!GetVolumePathNameW(full.c_str(), volume.data(),
                          static_cast<DWORD>(volume.size()))) {
    return Storage::Local;
  }
  return GetDriveTypeW(volume.data()) == DRIVE_REMOTE ? Storage::Network
                                                      : Storage::Local;
}

Attributes WindowsFileSystem::QueryAttributes(const std::string& path) {
  const win32::QuietDriveErrors quiet;
  Attributes attributes;
  const std::wstring full = LongPath(path);
  BY_HANDLE_FILE_INFORMATION info;
  if (full.empty() || !InfoOf(full, info)) {
    attributes.error = win32::LastError();
    return attributes;
  }
  attributes.exists = true;
  attributes.isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (attributes.isFolder) attributes.id = IdOf(info);
  return attributes;
}

std::string WindowsFileSystem::CurrentFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return "C:\\";
    if (length < buffer.size()) {
      return Narrow(win32::ShortForm(std::wstring_view(buffer.data(), length)));
    }
    buffer.resize(length + 1);
  }
}

}  // namespace vorandelix::host
