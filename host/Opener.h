#pragma once

#include <future>
#include <memory>
#include <string>

namespace vorandelix::host {

// What became of opening a file in the program the system opens it with.
enum class OpenAnswer {
  Opened,     // the system handed the file to its program
  NoProgram,  // the system has no program for files of this kind
  Failed,     // the system's opener could not be started, or gave up
};

// Opens listed files the way the desktop opens them on a double-click.
class FileOpener {
 public:
  virtual ~FileOpener() = default;

  // Starts opening `file` (a full path). The answer comes once the system
  // has found a program for it or not, which may take a while; whoever
  // asked need not wait for it.
  virtual std::future<OpenAnswer> Open(const std::string& file) = 0;
};

// The opener of the system the program was built for.
std::unique_ptr<FileOpener> MakeFileOpener();

}  // namespace vorandelix::host
