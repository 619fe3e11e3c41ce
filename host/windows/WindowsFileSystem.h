#pragma once

#include "host/FileSystem.h"

namespace vorandelix::host {

// The file system through the Win32 calls. Paths are UTF-8 with backslash
// separators; the host turns them into full UTF-16 paths of the "\\?\" form,
// so paths longer than MAX_PATH work. Entries are classified by the
// attributes the directory enumeration returns with them; a folder is
// opened only to learn its identity, and a link or junction to learn what
// it points to.
class WindowsFileSystem : public FileSystem {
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
  // Writes `contents` over the open file (a HANDLE) from its start, cuts it
  // there and flushes it; false with the last error set when that failed,
  // part-way or not. Used when a list file has to be written in place, both
  // for the new list and to put the old one back. Tests stand in a disk
  // that fails here.
  virtual bool OverwriteInPlace(void* file, std::string_view contents);
};

}  // namespace vorandelix::host
