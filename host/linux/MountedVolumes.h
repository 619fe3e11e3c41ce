#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Volumes.h"

namespace vorandelix::host {

// One line of the kernel's mount table, with its escapes (\040 for a space)
// undone.
struct MountEntry {
  std::string device;
  std::string root;
  std::string type;
};

// The entries of a mount table in the format of /proc/self/mounts, in their
// order. Lines that do not have the expected fields are skipped.
std::vector<MountEntry> ParseMountTable(std::string_view text);

// Whether a file system of this type holds a user's files rather than
// something the kernel makes up (proc, sysfs, tmpfs, cgroup...).
bool IsRealFileSystem(std::string_view type);

// What the type of a mounted file system says of its drive: a network share
// or an optical disc; Unknown for the rest.
VolumeKind KindOfFileSystem(std::string_view type);

// The volumes of this machine, read from the kernel's mount table at every
// call, so a stick plugged in later shows up. Whether a mount root is a
// folder is asked of `isFolder` (stat() when not given), on threads that a
// mount that hangs may keep: the caller waits a quarter of a second at most.
class MountedVolumes final : public Volumes {
 public:
  explicit MountedVolumes(std::string mountTable = "/proc/self/mounts",
                          std::function<bool(const std::string&)> isFolder = {});
  ~MountedVolumes() override;

  std::vector<Volume> RealVolumes() override;
  Volume VolumeHolding(const std::string& path) override;

 private:
  struct Asking;
  std::vector<MountEntry> ReadTable() const;
  std::vector<bool> AreFolders(const std::vector<std::string>& roots);

  std::string mountTable_;
  std::function<bool(const std::string&)> isFolder_;
  std::shared_ptr<Asking> asking_;
};

}  // namespace vorandelix::host
