/*
 * Supplies the Linux choices behind the host factories: a POSIX file system, optionally wrapped
 * for read-ahead; an ICU collator for the locale named by the environment, opened on a thread;
 * libexiv2 picture dates; and mounted volumes. It also turns the program's arguments and relative
 * paths into their usable forms, and tells whether a display can be reached.
 */
#include "host/Host.h"

#include <cstdlib>
#include <filesystem>

#include "host/ReadAheadFileSystem.h"
#include "host/linux/ExivPictureDates.h"
#include "host/linux/IcuCollator.h"
#include "host/linux/MountedVolumes.h"
#include "host/linux/PosixFileSystem.h"

namespace vorandelix::host {
namespace {

// An empty variable counts as unset.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem(bool readAhead) {
  auto files = std::make_unique<PosixFileSystem>();
  if (!readAhead) return files;
  return std::make_unique<ReadAheadFileSystem>(std::move(files));
}

std::unique_ptr<TextCollator> MakeTextCollator() {
  return std::make_unique<IcuCollator>(IcuCollator::SystemLocale(),
                                       IcuCollator::Opening::OnAThread);
}

std::shared_ptr<PictureDates> MakePictureDates() {
  return std::make_shared<ExivPictureDates>();
}

std::unique_ptr<Volumes> MakeVolumes() {
  return std::make_unique<MountedVolumes>();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // argv[0], the program's name, is dropped; with argc 0 the list is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string FullPath(const std::string& path) {
  // Absolute and empty paths are returned as given, without normalizing.
  if (path.empty() || path.front() == '/') return path;
  // The relative path is joined to the current folder and normalized without touching the disk, so
  // "a/../b" becomes the current folder plus "/b".
  std::string full =
      (std::filesystem::path(PosixFileSystem().CurrentFolder()) / path)
          .lexically_normal()
          .string();
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  // lexically_normal keeps the trailing slash of "x/"; the loop strips it but leaves a lone "/".
  return full;
}

bool DisplayAvailable() {
  // QT_QPA_PLATFORM names a platform that needs no X server or Wayland
  // compositor (offscreen, say).
  return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace vorandelix::host
