#pragma once

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "host/FileSystem.h"

namespace vorandelix::host {

// One piece of work on the file system that the caller may give up on: a
// folder check, a save, the bytes of a picture. It runs on one of the file
// system's readers (FileSystem::Submit) and its result, or what it threw,
// comes back through the future. `job` is called with the file system to use
// on that thread, and must own everything else it touches: a caller that
// gives up drops the future and goes, while the job may go on waiting in the
// kernel for a hung share. The promise it keeps owns the shared state, so
// nothing the caller had is touched when it comes back.
template <class Job>
auto Errand(FileSystem& files, Job job)
    -> std::future<std::invoke_result_t<Job&, FileSystem&>> {
  using Result = std::invoke_result_t<Job&, FileSystem&>;
  auto promise = std::make_shared<std::promise<Result>>();
  std::future<Result> future = promise->get_future();
  files.Submit([promise, job = std::move(job)](FileSystem& inner) mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        job(inner);
        promise->set_value();
      } else {
        promise->set_value(job(inner));
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future;
}

// How often a caller that waits for an errand asks whether to go on.
inline constexpr std::chrono::milliseconds kErrandPoll{20};

// Waits for `future`, calling `goOn()` every 20 ms or so (to keep windows
// alive, and to hear about Stop) while it is not ready. False when `goOn`
// returned false first: the errand is left to itself.
template <class Result, class GoOn>
bool WaitFor(const std::future<Result>& future, GoOn&& goOn) {
  while (future.wait_for(kErrandPoll) != std::future_status::ready) {
    if (!goOn()) return false;
  }
  return true;
}

}  // namespace vorandelix::host
