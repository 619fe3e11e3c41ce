#include "ListOrder.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "host/Errand.h"
#include "host/Platform.h"

namespace vorandelix::engine {
namespace {

// The lines of `text`, without their line ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  const std::string_view end = host::kLineEnd;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t at = text.find(end, from);
    if (at == std::string_view::npos) at = text.size();
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

// The folder part of a list line: up to its last separator.
std::string_view FolderPart(std::string_view line) {
  const std::size_t at = line.rfind(host::kPathSeparator);
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at + 1);
}

// Where the dates are read: the paths, what was found for each, and how far
// the readers got. The readers own it with the build, which may stop
// waiting for them and go.
struct DateWork {
  std::vector<std::string> paths;
  std::vector<host::TakenDate> found;
  std::shared_ptr<host::PictureDates> dates;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> cancelled{false};
};

}  // namespace

std::uint64_t SeededRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t SeededRandom::Below(std::uint64_t bound) {
  // 2^64 mod bound numbers at the bottom would make the low results more
  // likely than the others: they are drawn again.
  const std::uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const std::uint64_t r = Next();
    if (r >= threshold) return r % bound;
  }
}

std::vector<std::size_t> TakenOrder(const std::vector<host::TakenDate>& dates,
                                    const std::vector<std::size_t>& groups) {
  std::vector<std::size_t> order(dates.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto earlier = [&dates](std::size_t a, std::size_t b) {
    const host::TakenDate& x = dates[a];
    const host::TakenDate& y = dates[b];
    const bool xKnown = x.source != host::TakenDate::Source::None;
    const bool yKnown = y.source != host::TakenDate::Source::None;
    if (xKnown != yKnown) return xKnown;
    return xKnown && x.seconds < y.seconds;
  };
  if (groups.empty()) {
    std::stable_sort(order.begin(), order.end(), earlier);
    return order;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::size_t from = std::min(groups[g], order.size());
    const std::size_t to = g + 1 < groups.size() ? std::min(groups[g + 1], order.size())
                                                 : order.size();
    if (from < to) {
      std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(from),
                       order.begin() + static_cast<std::ptrdiff_t>(to), earlier);
    }
  }
  return order;
}

std::optional<std::vector<host::TakenDate>> ReadDatesTaken(
    std::vector<std::string> paths, host::FileSystem& files,
    const std::shared_ptr<host::PictureDates>& dates, BuildClock& clock) {
  const std::size_t n = paths.size();
  if (n == 0 || dates == nullptr) return std::vector<host::TakenDate>(n);
  auto work = std::make_shared<DateWork>();
  work->paths = std::move(paths);
  work->found.resize(n);
  work->dates = dates;

  // Each reader takes the next file not yet taken, so a slow file holds up
  // one reader, not a share of the list.
  const std::size_t readers = std::min(kDateReaders, n);
  std::vector<std::future<void>> running;
  running.reserve(readers);
  for (std::size_t r = 0; r < readers; ++r) {
    running.push_back(host::Errand(files, [work](host::FileSystem&) {
      const std::size_t count = work->paths.size();
      while (!work->cancelled.load(std::memory_order_relaxed)) {
        const std::size_t i = work->next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count) return;
        work->found[i] = work->dates->DateTaken(work->paths[i]);
        work->done.fetch_add(1, std::memory_order_relaxed);
      }
    }));
  }
  clock.Progress() = {BuildPhase::ReadingDates, {}, 0, static_cast<std::int64_t>(n)};
  for (std::future<void>& reader : running) {
    const bool ready = host::WaitFor(reader, [&] {
      clock.Progress().folderNumber =
          static_cast<std::int64_t>(work->done.load(std::memory_order_relaxed));
      clock.YieldNow();
      return !clock.StopRequested();
    });
    if (!ready) {
      work->cancelled = true;
      return std::nullopt;
    }
    // What a reader threw (no memory for a date, say) ends the build.
    reader.get();
  }
  if (clock.StopRequested()) return std::nullopt;
  return std::move(work->found);
}

void OrderedRun::AppendListText(std::string_view text) {
  if (order_ == ListOrder::Name) {
    list_.AppendListText(text);
  } else {
    run_ += text;
  }
}

void OrderedRun::ExpectAppend(std::size_t bytes) {
  if (order_ == ListOrder::Name) {
    list_.ExpectAppend(bytes);
  } else {
    run_.reserve(bytes);
  }
}

void OrderedRun::Finish() {
  if (run_.empty()) return;
  std::optional<std::string> ordered = Ordered(std::move(run_));
  run_ = std::string();
  if (!ordered) {
    stopped_ = true;
    return;
  }
  list_.ExpectAppend(ordered->size());
  list_.AppendListText(*ordered);
}

std::optional<std::string> OrderedRun::Ordered(std::string text) {
  const std::string_view end = host::kLineEnd;
  std::string_view rest = text;
  // The end of the list's last line, given back to it before the run.
  const bool endFirst = rest.substr(0, end.size()) == end;
  if (endFirst) rest.remove_prefix(end.size());
  const std::vector<std::string_view> lines = SplitLines(rest);

  std::vector<std::size_t> order;
  if (order_ == ListOrder::Shuffle) {
    order.resize(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    ShuffleBySeed(order, seed_);
  } else {
    std::vector<std::string> paths;
    paths.reserve(lines.size());
    for (std::string_view line : lines) paths.emplace_back(line);
    std::optional<std::vector<host::TakenDate>> dates =
        ReadDatesTaken(std::move(paths), files_, dates_, clock_);
    if (!dates) return std::nullopt;
    for (const host::TakenDate& date : *dates) {
      if (date.source == host::TakenDate::Source::Modified) ++report_.placedByModified;
      if (date.source == host::TakenDate::Source::None) ++report_.withoutDate;
    }
    std::vector<std::size_t> groups;
    if (order_ == ListOrder::FolderTaken) {
      // The listing gives each folder's lines together.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || FolderPart(lines[i]) != FolderPart(lines[i - 1])) groups.push_back(i);
      }
    }
    order = TakenOrder(*dates, groups);
  }

  std::string ordered;
  ordered.reserve(text.size());
  if (endFirst) ordered += end;
  for (std::size_t i : order) {
    ordered += lines[i];
    ordered += end;
  }
  return ordered;
}

}  // namespace vorandelix::engine
