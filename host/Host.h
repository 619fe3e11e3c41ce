#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "host/PictureDates.h"
#include "host/TextCollator.h"
#include "host/Volumes.h"

namespace vorandelix::host {

// The services of the system the program was built for. The program, the
// benchmarks and the tests that want the real thing take them from here, so
// nothing above host/ names a platform.

// The file system; unless `readAhead` is false, it reads the folders a walk
// announces ahead of it on a second thread (ReadAheadFileSystem).
std::unique_ptr<FileSystem> MakeFileSystem(bool readAhead = true);

// Comparison of names under the collation of the user's locale.
std::unique_ptr<TextCollator> MakeTextCollator();

// Where the dates pictures were taken are read: EXIF through libexiv2 on
// Linux, the Windows Imaging Component on Windows.
std::shared_ptr<PictureDates> MakePictureDates();

// The volumes the drive list offers: mount points on Linux, drive letters
// on Windows.
std::unique_ptr<Volumes> MakeVolumes();

// The program's command-line arguments after its name, as UTF-8 (on Windows
// `argv` holds them in the narrow code page, which cannot hold every name).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// `path` made full: a relative path is taken from the program's current
// folder, as the shell that started it means it ("pics", "../pics"). A full
// path is returned as it is.
std::string FullPath(const std::string& path);

// Whether there is a graphical display to show windows on. Where windows
// always have one (Windows), this is always true.
bool DisplayAvailable();

}  // namespace vorandelix::host
