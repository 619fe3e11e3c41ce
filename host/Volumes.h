#pragma once

#include <string>
#include <vector>

namespace vorandelix::host {

// What kind of drive a volume is on, where the system says.
enum class VolumeKind { Unknown, Fixed, Removable, Network, Optical, RamDisk };

// A mounted volume: where its file system is reached and what kind it is.
struct Volume {
  std::string root;        // the mount point, such as "/" or "/media/usb"
  std::string fileSystem;  // the file system's type, such as "ext4", where known
  VolumeKind kind = VolumeKind::Unknown;
  friend bool operator==(const Volume&, const Volume&) = default;
};

// The volumes the drive list offers.
class Volumes {
 public:
  virtual ~Volumes() = default;

  // The volumes that hold files a user keeps (disks, partitions, sticks,
  // network shares), sorted by root. Pseudo file systems such as proc or
  // tmpfs are left out.
  virtual std::vector<Volume> RealVolumes() = 0;

  // The volume that holds `path`, whatever its type. Its root is "/" when
  // nothing better is known.
  virtual Volume VolumeHolding(const std::string& path) = 0;
};

}  // namespace vorandelix::host
