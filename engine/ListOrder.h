#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BuildClock.h"
#include "EngineView.h"
#include "host/FileSystem.h"
#include "host/PictureDates.h"

namespace vorandelix::engine {

// A small generator of random numbers (SplitMix64) that gives the same
// numbers for the same seed on every machine, with every compiler and
// library: a shuffle made with a seed can be made again from it.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A number from 0 to `bound` - 1 (`bound` > 0), each as likely as any
  // other: draws that would favour the low numbers are drawn again.
  std::uint64_t Below(std::uint64_t bound);

 private:
  std::uint64_t state_;
};

// Shuffles `items` (Fisher-Yates) with the numbers of `seed`.
template <class T>
void ShuffleBySeed(std::vector<T>& items, std::uint64_t seed) {
  SeededRandom random(seed);
  for (std::size_t i = items.size(); i > 1; --i) {
    const auto j = static_cast<std::size_t>(random.Below(i));
    using std::swap;
    swap(items[i - 1], items[j]);
  }
}

// The order of the files by date taken: a file without a date of its own
// goes by its modification time, one with neither goes last, and files of
// the same moment keep their order in `dates`. With `groups` (the index
// where each group of files starts, from 0, ascending), each group is
// ordered on its own and the groups stay where they are. Returns indexes
// into `dates`.
std::vector<std::size_t> TakenOrder(const std::vector<host::TakenDate>& dates,
                                    const std::vector<std::size_t>& groups = {});

// How many date readers a build keeps busy at once.
inline constexpr std::size_t kDateReaders = 8;

// Reads the date taken of each of `paths` through `dates`, on the file
// system's readers, several at once; the build's windows stay alive
// meanwhile. Nothing when the user stopped the build first: a reader that
// is still waiting for a file is left to finish it, and read no more.
std::optional<std::vector<host::TakenDate>> ReadDatesTaken(
    std::vector<std::string> paths, host::FileSystem& files,
    const std::shared_ptr<host::PictureDates>& dates, BuildClock& clock);

// Puts the lines a build lists in the order the settings ask for: between
// the listing and the list, it takes the lines of one run (each ended by
// host::kLineEnd) and hands them on in order. The list that is there
// already stays as it is.
class OrderedRun final : public ListDocument {
 public:
  OrderedRun(ListDocument& list, host::FileSystem& files,
             std::shared_ptr<host::PictureDates> dates, BuildClock& clock, ListOrder order,
             std::uint64_t seed, BuildReport& report)
      : list_(list), files_(files), dates_(std::move(dates)), clock_(clock), order_(order),
        seed_(seed), report_(report) {}

  std::string_view ListText() override { return list_.ListText(); }
  void SetListText(std::string text) override { list_.SetListText(std::move(text)); }
  // In name order the pieces go straight on; in any other they are kept
  // until Finish, which puts the whole run in order.
  void AppendListText(std::string_view text) override;
  void ExpectAppend(std::size_t bytes) override;
  // The run's lines have all been handed over.
  void Finish();

  // Stop came while the dates were read: nothing was added.
  bool Stopped() const { return stopped_; }

  // The lines of `text`, each with its line end, put in `order`; nothing when
  // Stop came while dates were read. A line end alone at the start (the end
  // of the list's last line) stays first.
  std::optional<std::string> Ordered(std::string text);

 private:
  ListDocument& list_;
  host::FileSystem& files_;
  std::shared_ptr<host::PictureDates> dates_;
  BuildClock& clock_;
  const ListOrder order_;
  const std::uint64_t seed_;
  BuildReport& report_;
  std::string run_;
  bool stopped_ = false;
};

}  // namespace vorandelix::engine
