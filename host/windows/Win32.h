#pragma once

// What the Windows host's parts share: text conversion at the system's
// calls, long paths, error texts, and handles that close themselves.

#include <windows.h>
// windows.h turns the name into ReplaceFileW, which is not FileSystem's.
#undef ReplaceFile

#include <memory>
#include <string>
#include <system_error>
#include <string_view>
#include <type_traits>

namespace vorandelix::host::win32 {

// UTF-8 inside the program, UTF-16 at the system's calls. File names on
// Windows are sequences of 16-bit units that need not be valid UTF-16; a
// lone surrogate is carried through as its three-byte form (as WTF-8 does),
// which the engine recognises as text that cannot be a list line, and which
// Widen turns back into the same unit.
std::wstring Widen(std::string_view text);
// Widen into `out`, reusing its storage.
void WidenInto(std::string_view text, std::wstring& out);
std::string Narrow(std::wstring_view text);

// The full path of `path` in the "\\?\" form, which lifts the MAX_PATH limit
// of 260 characters: relative parts are resolved against the current
// folder, '/' becomes '\', and a UNC path \\server\share becomes
// \\?\UNC\server\share. Empty when `path` cannot be made a full path.
std::wstring LongPath(std::string_view path);

// `path` as people write it: without the "\\?\" prefix.
std::wstring ShortForm(std::wstring_view path);

// The code of a failed system call: the system's error number in a category
// whose messages are the system's own, and which tells the common ones apart
// as std::errc values (ERROR_ACCESS_DENIED is std::errc::permission_denied).
std::error_code SystemError(DWORD error);
inline std::error_code LastError() { return SystemError(GetLastError()); }

// A handle from CreateFileW, closed with CloseHandle.
struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// Takes a CreateFileW result; an invalid handle gives an empty FileHandle.
inline FileHandle OwnFile(HANDLE handle) {
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// A handle from FindFirstFileExW, closed with FindClose.
struct FindCloser {
  void operator()(HANDLE handle) const noexcept { FindClose(handle); }
};
using FindHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

inline FindHandle OwnFind(HANDLE handle) {
  return FindHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Memory the system allocated for the caller (FormatMessageW,
// CommandLineToArgvW), freed with LocalFree.
struct LocalFreer {
  void operator()(void* memory) const noexcept { LocalFree(memory); }
};
template <typename T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

// While it lives, a drive without a medium (an empty card reader, a CD
// drive) makes the calls of this thread fail with an error instead of
// asking the user to insert a disk.
class QuietDriveErrors {
 public:
  QuietDriveErrors() {
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_);
  }
  ~QuietDriveErrors() { SetThreadErrorMode(old_, nullptr); }
  QuietDriveErrors(const QuietDriveErrors&) = delete;
  QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

 private:
  DWORD old_ = 0;
};

}  // namespace vorandelix::host::win32
