/*
 * Copies each folder's names into large blocks, with a NUL after each name, and records them as
 * runs that never cross a block. BeginFolder, then Add for each name, then EndFolder gives a Span
 * of runs, which ForEach and Size walk.
 */
#include "NameStore.h"

#include <algorithm>
#include <cstring>

namespace vorandelix::engine {
namespace {

// 4 MB: few blocks for a large tree, and little memory for a small one,
// since only the pages written to are ever taken.
constexpr std::size_t kBlockSize = std::size_t{4} << 20;

}  // namespace

void NameStore::BeginFolder() {
  // Drops only the runs that Add closed for a folder that was never ended; earlier folders keep
  // theirs.
  runs_.resize(folderFirstRun_);
  runStart_ = next_;
  folderNames_ = 0;
}

void NameStore::Add(std::string_view name) {
  const std::size_t needed = name.size() + 1;
  // Before the first block, next_ and end_ are both null, so any name starts a block. A name
  // longer than 4 MB gets a block of its own size.
  if (static_cast<std::size_t>(end_ - next_) < needed) {
    EndRun();
    const std::size_t size = std::max(kBlockSize, needed);
    blocks_.push_back(host::AllocateLargeBlock(size));
    next_ = blocks_.back().get();
    end_ = next_ + size;
    runStart_ = next_;
  }
  std::memcpy(next_, name.data(), name.size());
  next_[name.size()] = '\0';
  next_ += needed;
  ++folderNames_;
}

NameStore::Span NameStore::EndFolder() {
  EndRun();
  const Span span{folderFirstRun_, runs_.size() - folderFirstRun_, folderNames_};
  folderFirstRun_ = runs_.size();
  folderNames_ = 0;
  return span;
}

std::size_t NameStore::Size(const Span& span) const {
  std::size_t size = 0;
  for (std::size_t r = span.firstRun; r < span.firstRun + span.runCount; ++r) {
    size += runs_[r].size();
  }
  return size;
}

void NameStore::Clear() {
  blocks_.clear();
  next_ = end_ = nullptr;
  // Swapping with an empty vector gives its capacity back, which clear alone would keep.
  std::vector<std::string_view>().swap(runs_);
  runStart_ = nullptr;
  folderFirstRun_ = 0;
  folderNames_ = 0;
}

void NameStore::EndRun() {
  // An empty run is not recorded, so a block that changes before any name is added leaves no empty
  // run behind.
  if (next_ != runStart_) {
    runs_.emplace_back(runStart_, static_cast<std::size_t>(next_ - runStart_));
  }
  runStart_ = next_;
}

}  // namespace vorandelix::engine
