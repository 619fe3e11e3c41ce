#pragma once

#include "host/FileSystem.h"

namespace vorandelix::host {

// The file system through POSIX calls. Directory entries are classified by
// the type the directory itself reports; attributes are only queried for
// folders (to know their identity), links, and entries of file systems that
// report no type.
class PosixFileSystem : public FileSystem {
 public:
  IoError Enumerate(const std::string& folder, EntryChoice choice,
                    EntryVisitor& visitor) override;
  Attributes QueryAttributes(const std::string& path) override;
  std::string CurrentFolder() override;
  IoError ReplaceFile(const std::string& path,
                      std::string_view contents) override;
};

// The message of an errno value in plain lower-case words ("permission
// denied").
std::string ErrorText(int error);

}  // namespace vorandelix::host
