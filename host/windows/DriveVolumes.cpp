/*
 * Lists this machine's drive roots and finds the root that holds a given path, each paired with
 * its kind from GetDriveTypeW. RealVolumes asks the system for the letters anew at every call,
 * while VolumeHolding works only on the text of the path and the current directory, so it never
 * checks that the drive exists.
 */
#include "host/windows/DriveVolumes.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "host/windows/Win32.h"

namespace vorandelix::host {
namespace {

// Any other answer, DRIVE_NO_ROOT_DIR and DRIVE_UNKNOWN among them, becomes Unknown.
VolumeKind KindOf(const std::wstring& root) {
  switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_REMOVABLE: return VolumeKind::Removable;
    case DRIVE_FIXED: return VolumeKind::Fixed;
    case DRIVE_REMOTE: return VolumeKind::Network;
    case DRIVE_CDROM: return VolumeKind::Optical;
    case DRIVE_RAMDISK: return VolumeKind::RamDisk;
    default: return VolumeKind::Unknown;
  }
}

}  // namespace

std::vector<Volume> DriveVolumes::RealVolumes() {
  std::vector<wchar_t> buffer(128);
  for (;;) {
    const DWORD length =
        GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    // A buffer too small makes the call return the size it needs, which is never below the
    // buffer's own size; a fit returns the characters copied without the final NUL.
    if (length < buffer.size()) break;
    buffer.resize(length + 1);
  }
  // "C:\<NUL>D:\<NUL><NUL>", in the order of the letters.
  std::vector<Volume> volumes;
  for (const wchar_t* root = buffer.data(); *root != L'\0';
       root += std::wcslen(root) + 1) {
    const UINT type = GetDriveTypeW(root);
    // Letters with no root folder behind them are left out of the list.
    if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) continue;
    volumes.push_back({win32::Narrow(root), {}, KindOf(root)});
  }
  return volumes;
}

Volume DriveVolumes::VolumeHolding(const std::string& path) {
  std::wstring wide = win32::ShortForm(win32::Widen(path));
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  std::wstring root;
  // "d:/x" becomes "d:\x" above and gives the root "D:\".
  if (wide.size() >= 2 && wide[1] == L':') {
    root = std::wstring(1, static_cast<wchar_t>(towupper(wide[0]))) + L":\\";
  } else if (wide.rfind(L"\\\\", 0) == 0) {
    // \\server\share\...
    const std::size_t server = wide.find(L'\\', 2);
    // For "\\srv\sh\d", server is 5 and share is 8, so the root is "\\srv\sh\"; without a share
    // separator the whole path takes the final backslash.
    const std::size_t share =
        server == std::wstring::npos ? server : wide.find(L'\\', server + 1);
    root = (share == std::wstring::npos ? wide : wide.substr(0, share)) + L'\\';
  } else {
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    // A relative path, or one like "\x", takes the current directory's drive; a current directory
    // with no drive letter, or a failed call, falls back to "C:\".
    root = std::wstring(current, current[0] != L'\0' && current[1] == L':' ? 2 : 0);
    root = root.empty() ? std::wstring(L"C:\\") : root + L'\\';
  }
  return {win32::Narrow(root), {}, KindOf(root)};
}

}  // namespace vorandelix::host
