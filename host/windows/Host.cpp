/*
 * Builds the Windows versions of the host's services: the file system, wrapped for read-ahead when
 * asked, the collator and the drive list. It also reads the program's arguments from the wide
 * command line and turns relative paths into full ones for display.
 */
#include "host/Host.h"

#include "host/windows/Win32.h"
// After windows.h, which it builds on.
#include <shellapi.h>

#include "host/ReadAheadFileSystem.h"
#include "host/windows/DriveVolumes.h"
#include "host/windows/WindowsCollator.h"
#include "host/windows/WindowsFileSystem.h"

namespace vorandelix::host {

std::unique_ptr<FileSystem> MakeFileSystem(bool readAhead) {
  auto files = std::make_unique<WindowsFileSystem>();
  if (!readAhead) return files;
  return std::make_unique<ReadAheadFileSystem>(std::move(files));
}

std::unique_ptr<TextCollator> MakeTextCollator() {
  return std::make_unique<WindowsCollator>();
}

std::unique_ptr<Volumes> MakeVolumes() { return std::make_unique<DriveVolumes>(); }

// Arguments come from the UTF-16 command line so names outside the ANSI code page survive; argv is
// used only when that cannot be parsed.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  const win32::LocalMemory<wchar_t*> wide(
      CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) {
    // The argc check keeps an empty argv from being skipped past its end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  }
  std::vector<std::string> arguments;
  // Index 0 is the program itself.
  for (int i = 1; i < count; ++i) arguments.push_back(win32::Narrow(wide.get()[i]));
  return arguments;
}

std::string FullPath(const std::string& path) {
  const bool driveRooted = path.size() >= 3 && path[1] == ':' &&
                           (path[2] == '\\' || path[2] == '/');
  const bool unc = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
                   (path[1] == '\\' || path[1] == '/');
  // A path already rooted at a drive or a share is returned as given, with its slashes untouched.
  if (path.empty() || driveRooted || unc) return path;
  const std::wstring full = win32::LongPath(path);
  // A path the system cannot make full is shown as it came.
  if (full.empty()) return path;
  std::string shown = win32::Narrow(win32::ShortForm(full));
  // "C:\" keeps its backslash; any other folder does without one.
  while (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
  return shown;
}

bool DisplayAvailable() { return true; }

}  // namespace vorandelix::host
