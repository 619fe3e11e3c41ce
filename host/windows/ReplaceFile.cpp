#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/windows/Win32.h"
#include "host/windows/WindowsFileSystem.h"

namespace vorandelix::host {
namespace {

using win32::LastError;
using win32::SystemError;

// The folder part of a "\\?\" path, with its final backslash.
std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.rfind(L'\\') + 1);
}

// The new contents go to a temporary file beside the target, which replaces
// the target in one move only when everything was written and flushed. A
// failure at any point before that (full disk, removed stick) deletes the
// temporary file and leaves the old file as it was.
class TemporaryFile {
 public:
  // In `folder` (which ends in a backslash), named `prefix` and a number.
  explicit TemporaryFile(const std::wstring& folder,
                         const std::wstring& prefix = L".vorandelix-save-") {
    // Hidden, so that a list built while a save is under way never shows it.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      wchar_t suffix[32];
      swprintf(suffix, 32, L"%08lx%02x.tmp",
               static_cast<unsigned long>(GetTickCount() ^ GetCurrentProcessId()),
               attempt);
      std::wstring path = folder + prefix + suffix;
      handle_ = win32::OwnFile(CreateFileW(
          path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
          FILE_ATTRIBUTE_HIDDEN, nullptr));
      if (handle_) {
        path_ = std::move(path);
        return;
      }
      if (GetLastError() != ERROR_FILE_EXISTS) return;
    }
  }
  ~TemporaryFile() {
    handle_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  HANDLE handle() const { return handle_.get(); }
  const std::wstring& path() const { return path_; }

  // Closes the file; a file system may report a failed write only here.
  bool Close() { return CloseHandle(handle_.release()) != 0; }
  // The file now has the target's name: nothing to clean up.
  void Keep() { path_.clear(); }

 private:
  win32::FileHandle handle_;
  std::wstring path_;
};

bool WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

// The file a link or junction at `path` finally names; `path` itself when it
// is no link or cannot be resolved.
std::wstring FinalPath(const std::wstring& path) {
  const win32::FileHandle handle = win32::OwnFile(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return path;
  std::vector<wchar_t> buffer(path.size() + MAX_PATH);
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return path;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

// How many names (hard links) the file has; 1 when that cannot be told.
DWORD NameCount(const std::wstring& path) {
  const win32::FileHandle handle = win32::OwnFile(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return 1;
  return info.nNumberOfLinks;
}

bool ReadAll(HANDLE file, std::string& into) {
  into.clear();
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    into.append(buffer, got);
  }
}

// Puts `contents` into the open file from its start and cuts it there.
bool Overwrite(HANDLE file, std::string_view contents) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
         WriteAll(file, contents) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
}

// A copy of the old contents on disk, for as long as the file is being
// overwritten: beside the file when its folder allows, else in the user's
// temporary folder. Removed when the save is over, unless the file could not
// be given its old contents back. Nothing when no copy could be written
// anywhere.
std::unique_ptr<TemporaryFile> SafetyCopy(const std::wstring& target, std::string_view previous) {
  std::vector<std::wstring> places{FolderOf(target)};
  std::vector<wchar_t> temp(MAX_PATH + 1);
  const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
  if (length > 0 && length < temp.size()) places.emplace_back(temp.data(), length);
  const std::wstring prefix = L"." + target.substr(target.rfind(L'\\') + 1) + L".vorandelix-safe-";
  for (const std::wstring& place : places) {
    auto copy = std::make_unique<TemporaryFile>(place, prefix);
    if (copy->handle() == nullptr) continue;
    if (WriteAll(copy->handle(), previous) && FlushFileBuffers(copy->handle()) && copy->Close()) {
      return copy;
    }
  }
  return nullptr;
}

// Saving where a new file would not be the old one (other hard-link names)
// or cannot be made (a folder the user cannot write to): the file itself is
// overwritten, and only once its old contents are safe in a copy on disk; a
// file no copy can be made of is left as it is. A failed write puts the old
// contents back; when even that fails, the copy is kept, no longer hidden,
// and named in `keptCopy`, for the user to take the old list from.
template <class Overwriter>
std::error_code SaveInPlace(const std::wstring& target, std::string_view contents,
                            Overwriter overwrite, std::string& keptCopy) {
  const win32::FileHandle file = win32::OwnFile(
      CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastError();
  std::string previous;
  if (!ReadAll(file.get(), previous)) return LastError();
  const std::unique_ptr<TemporaryFile> safe = SafetyCopy(target, previous);
  if (!safe) return Problem::NoSafetyCopy;
  if (!overwrite(file.get(), contents)) {
    const DWORD error = GetLastError();
    if (!overwrite(file.get(), previous)) {
      SetFileAttributesW(safe->path().c_str(), FILE_ATTRIBUTE_NORMAL);
      keptCopy = win32::Narrow(win32::ShortForm(safe->path()));
      safe->Keep();
    }
    return SystemError(error);
  }
  return {};
}

// Attributes a saved file carries over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

bool WindowsFileSystem::OverwriteInPlace(void* file, std::string_view contents) {
  return Overwrite(file, contents);
}

std::error_code WindowsFileSystem::ReplaceFile(const std::string& path, std::string_view contents,
                                               std::string& keptCopy) {
  keptCopy.clear();
  if (path.empty()) return Problem::NoFileName;
  const auto overwrite = [this](HANDLE file, std::string_view text) {
    return OverwriteInPlace(file, text);
  };
  const win32::QuietDriveErrors quiet;
  std::wstring target = win32::LongPath(path);
  if (target.empty()) return LastError();

  DWORD old = GetFileAttributesW(target.c_str());
  const bool hadOld = old != INVALID_FILE_ATTRIBUTES;
  if (hadOld) {
    // A link to a list file stays a link; the file it points to is replaced.
    if ((old & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      target = FinalPath(target);
      old = GetFileAttributesW(target.c_str());
      if (old == INVALID_FILE_ATTRIBUTES) return LastError();
    }
    if ((old & FILE_ATTRIBUTE_DIRECTORY) != 0) return SystemError(ERROR_DIRECTORY);
    // A write-protected file is not replaced behind its owner's back.
    if ((old & FILE_ATTRIBUTE_READONLY) != 0) {
      return Problem::ReadOnlyFile;
    }
  } else {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      return SystemError(error);
    }
    // The folder without its final backslash, but for a drive root ("C:\"):
    // a file with a backslash after its name is not found at all.
    std::wstring folder = FolderOf(target);
    if (folder.size() > 1 && folder[folder.size() - 2] != L':') folder.pop_back();
    const DWORD folderAttributes = GetFileAttributesW(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD folderError = GetLastError();
      if (folderError == ERROR_FILE_NOT_FOUND ||
          folderError == ERROR_PATH_NOT_FOUND) {
        return Problem::FolderMissing;
      }
      return SystemError(folderError);
    }
    if ((folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return SystemError(ERROR_DIRECTORY);
    }
  }

  // A file with other names would lose them to a new file.
  if (hadOld && NameCount(target) > 1) return SaveInPlace(target, contents, overwrite, keptCopy);

  TemporaryFile temp(FolderOf(target));
  if (temp.handle() == nullptr) {
    // A folder the user may not write to may still hold a file they may
    // write to.
    if (hadOld && GetLastError() == ERROR_ACCESS_DENIED) {
      return SaveInPlace(target, contents, overwrite, keptCopy);
    }
    return LastError();
  }
  if (!WriteAll(temp.handle(), contents)) return LastError();
  if (!FlushFileBuffers(temp.handle())) return LastError();
  if (!temp.Close()) return LastError();
  if (!hadOld) {
    // The saved file is as visible as any new one.
    if (!SetFileAttributesW(temp.path().c_str(), FILE_ATTRIBUTE_ARCHIVE)) {
      return LastError();
    }
    if (!MoveFileExW(temp.path().c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return LastError();
    }
    temp.Keep();
    return {};
  }
  // A file another program holds open without letting others write or
  // remove it is not replaced: asked first, so that nothing of a failed
  // replacement is left behind.
  {
    const win32::FileHandle probe = win32::OwnFile(CreateFileW(
        target.c_str(), GENERIC_WRITE | DELETE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, 0, nullptr));
    if (!probe && GetLastError() == ERROR_SHARING_VIOLATION) return LastError();
  }
  // The new file takes the old one's attributes, access rights, other
  // streams and creation time; the attributes are set here as well, for
  // systems whose ReplaceFileW leaves them out.
  if (!SetFileAttributesW(temp.path().c_str(),
                          (old & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE)) {
    return LastError();
  }
  if (ReplaceFileW(target.c_str(), temp.path().c_str(), nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    temp.Keep();
    return {};
  }
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
      // The old file is gone and the new one, whole, still has its
      // temporary name.
      if (!MoveFileExW(temp.path().c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastError();
      }
      SetFileAttributesW(target.c_str(), (old & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
      temp.Keep();
      return {};
    case ERROR_ACCESS_DENIED:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
      // The folder lets nobody remove the old file; it may still be written.
      return SaveInPlace(target, contents, overwrite, keptCopy);
    default:
      return SystemError(error);
  }
}

}  // namespace vorandelix::host
