#include "BuildClock.h"

namespace vorandelix::engine {

BuildClock::BuildClock(BuildMonitor& monitor, std::chrono::milliseconds interval)
    : monitor_(monitor),
      interval_(interval),
      lastYield_(std::chrono::steady_clock::now()) {}

void BuildClock::MaybeYield() {
  // Reading the clock for every entry of a million-file tree would cost more
  // than the yields themselves; every 16th entry is often enough.
  if (interval_.count() > 0) {
    if (countdown_ > 0) {
      --countdown_;
      return;
    }
    countdown_ = 15;
    if (std::chrono::steady_clock::now() - lastYield_ < interval_) return;
  }
  YieldNow();
}

void BuildClock::YieldNow() {
  monitor_.ShowProgress(progress_);
  monitor_.YieldToEvents();
  if (monitor_.StopRequested()) stopSeen_ = true;
  lastYield_ = std::chrono::steady_clock::now();
}

bool BuildClock::StopRequested() {
  if (!stopSeen_ && monitor_.StopRequested()) stopSeen_ = true;
  return stopSeen_;
}

}  // namespace vorandelix::engine
