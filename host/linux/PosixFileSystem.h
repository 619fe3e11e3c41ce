#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "host/FileSystem.h"
#include "host/linux/Errno.h"

namespace vorandelix::host {

// The file system through POSIX calls. Directory entries are classified by
// the type the directory itself reports; attributes are only queried for
// folders (to know their identity), links, and entries of file systems that
// report no type.
class PosixFileSystem : public FileSystem {
 public:
  std::error_code Enumerate(const std::string& folder, EntryChoice choice,
                            EntryVisitor& visitor) override;
  Attributes QueryAttributes(const std::string& path) override;
  std::string CurrentFolder() override;
  using FileSystem::ReplaceFile;
  std::error_code ReplaceFile(const std::string& path, std::string_view contents,
                              std::string& keptCopy) override;
  Storage StorageOf(const std::string& folder) override;

 protected:
  // Writes `contents` over the open file `fd` from its start, cuts it there
  // and flushes it; false with errno set when that failed, part-way or not.
  // Used when a list file has to be written in place, both for the new list
  // and to put the old one back. Tests stand in a disk that fails here.
  virtual bool OverwriteInPlace(int fd, std::string_view contents);

 private:
  // Whether the file system of `device` is one of the kernel's views of the
  // running system; `name` in `folder` (or `folder` itself, with no name)
  // is on it.
  bool OnSystemView(std::uint64_t device, const std::string& folder,
                    std::string_view name);

  // Enumerate may run on two threads at once (read-ahead).
  std::mutex systemViewMutex_;
  std::unordered_map<std::uint64_t, bool> systemViewDevices_;
};

}  // namespace vorandelix::host
