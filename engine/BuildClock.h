#pragma once

#include <chrono>

#include "EngineView.h"
#include "host/FileSystem.h"

namespace vorandelix::engine {

// A build's clock: when it lets the windows handle their events, what the
// progress window says then, and whether the user has pressed Stop. One
// lives for each build, so every build starts with a clean stop request
// and a fresh count.
class BuildClock {
 public:
  // Events are handled at most every `interval`; zero yields at every
  // point where the build may yield.
  BuildClock(BuildMonitor& monitor, std::chrono::milliseconds interval);

  // What the progress window says at the next yield.
  BuildProgress& Progress() { return progress_; }

  // Yields when `interval` has passed since the last yield. Cheap enough to
  // call for every entry of a folder.
  void MaybeYield();
  // Yields now.
  void YieldNow();

  // Whether Stop has been pressed, asking the monitor unless it already
  // said so.
  bool StopRequested();
  // Whether a stop has been seen, at a yield or when asked, without asking
  // again.
  bool StopSeen() const { return stopSeen_; }

 private:
  BuildMonitor& monitor_;
  const std::chrono::milliseconds interval_;
  BuildProgress progress_;
  bool stopSeen_ = false;
  std::chrono::steady_clock::time_point lastYield_;
  unsigned countdown_ = 0;
};

// However a walk of folders ends, the file system hears that it is over
// and stops reading ahead for it.
class EndOfWalk {
 public:
  explicit EndOfWalk(host::FileSystem& files) : files_(files) {}
  ~EndOfWalk() { files_.EndWalk(); }
  EndOfWalk(const EndOfWalk&) = delete;
  EndOfWalk& operator=(const EndOfWalk&) = delete;

 private:
  host::FileSystem& files_;
};

}  // namespace vorandelix::engine
