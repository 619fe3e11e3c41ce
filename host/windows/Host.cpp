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

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  const win32::LocalMemory<wchar_t*> wide(
      CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::Narrow(wide.get()[i]));
  return arguments;
}

bool DisplayAvailable() { return true; }

}  // namespace vorandelix::host
