#pragma once

#include "host/Volumes.h"

namespace vorandelix::host {

// The drive letters of this machine, read anew at every call, so a stick
// plugged in later shows up. A drive without a medium (an empty card reader)
// is offered like any other: choosing it fails to open, and the window goes
// back to the current folder.
class DriveVolumes final : public Volumes {
 public:
  // Every drive with a root folder, as "C:\", with its kind ("fixed",
  // "removable", "network", "CD", "RAM disk").
  std::vector<Volume> RealVolumes() override;
  // The drive (or the network share, as "\\server\share\") that holds
  // `path`.
  Volume VolumeHolding(const std::string& path) override;
};

}  // namespace vorandelix::host
