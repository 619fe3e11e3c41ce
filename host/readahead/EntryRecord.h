#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/FileSystem.h"

namespace vorandelix::host::readahead {

// What an enumeration hands over, kept in one string (a record) on the
// thread that reads the folder, and handed over again as it came, every
// entry in its order, on the thread that asked for the folder.

// Keeps what an enumeration hands over in `record`, until the walk it is
// for ends or the request is given up: with `cancelled`, while that is not
// set; without it, while `walk` is still `forWalk`.
class Recorder : public EntryVisitor {
 public:
  Recorder(std::string& record, const std::atomic<std::uint64_t>* walk,
           std::uint64_t forWalk, const std::atomic<bool>* cancelled)
      : record_(record), walk_(walk), forWalk_(forWalk), cancelled_(cancelled) {}

  bool Visit(const FolderEntry& entry) override;
  bool VisitUnreadable(std::string_view name, std::error_code error) override;

  // Calls `full` once the record holds `bytes` or more, after a whole
  // entry: it takes the record away (leaving it empty), and the next
  // entries start a new one.
  void HandOverEvery(std::size_t bytes, std::function<void()> full) {
    pieceBytes_ = bytes;
    full_ = std::move(full);
  }

 private:
  void MaybeHandOver() {
    if (record_.size() >= pieceBytes_) full_();
  }
  bool Wanted() const {
    if (cancelled_ != nullptr) return !cancelled_->load(std::memory_order_relaxed);
    return walk_->load(std::memory_order_relaxed) == forWalk_;
  }

  std::string& record_;
  const std::atomic<std::uint64_t>* walk_;
  const std::uint64_t forWalk_;
  const std::atomic<bool>* cancelled_;
  std::size_t pieceBytes_ = std::numeric_limits<std::size_t>::max();
  std::function<void()> full_;
};

// Hands over what a Recorder kept; false when the visitor ended it early.
bool Replay(const std::string& record, EntryVisitor& visitor);

// Hands the entries of `folder` on to `visitor`, when there is one, and
// notes on the way the sub-folders on which another file system is
// mounted, whose storage may differ.
class MountsNoted final : public EntryVisitor {
 public:
  MountsNoted(const std::string& folder, EntryVisitor* visitor)
      : folder_(folder), visitor_(visitor) {}

  bool Visit(const FolderEntry& entry) override;
  bool VisitUnreadable(std::string_view name, std::error_code error) override {
    return visitor_ == nullptr || visitor_->VisitUnreadable(name, error);
  }
  bool Waiting() override { return visitor_ == nullptr || visitor_->Waiting(); }

  std::vector<std::string> mounts;  // their paths

 private:
  const std::string& folder_;
  EntryVisitor* const visitor_;
};

}  // namespace vorandelix::host::readahead
