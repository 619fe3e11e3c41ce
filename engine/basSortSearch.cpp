#include "basSortSearch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "host/Platform.h"

namespace vorandelix::engine {

int CompareText(const host::TextCollator& collator, std::string_view a,
                std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
  const int order = collator.Compare(a, b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool SortsBefore(const host::TextCollator& collator, std::string_view a,
                 std::string_view b) {
  const int order = CompareText(collator, a, b);
  return order != 0 ? order < 0 : a < b;
}

namespace {

// From how many texts on the sort looks for the start their keys share.
constexpr std::size_t kSharedStartFrom = 256;
// Fewer entries than this are sorted by comparing them.
constexpr std::size_t kRadixFrom = 64;

// How many bytes every key begins with: the names of one folder often start
// alike ("IMG_", "DSC0"), and so do their keys.
std::size_t SharedStart(std::string_view keys, std::span<const std::size_t> ends) {
  if (ends.empty()) return 0;
  const std::string_view first = keys.substr(0, ends[0]);
  std::size_t shared = first.size();
  for (std::size_t k = 1; k < ends.size() && shared > 0; ++k) {
    const std::string_view key = keys.substr(ends[k - 1], ends[k] - ends[k - 1]);
    const std::size_t most = std::min(shared, key.size());
    shared = static_cast<std::size_t>(
        std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(most),
                      key.begin())
            .first -
        first.begin());
  }
  return shared;
}

// Sorts [first, last) by `before`, whose entries' heads agree on every byte
// above `byte`: by that byte first, in place (moving each entry straight
// to the room of its byte's value), then each group of one value by the
// next byte, down to groups small enough to compare. Most heads differ, so
// few are ever compared; a byte all entries share takes one pass to see.
template <typename Entry, typename Before>
void SortByHeads(Entry* first, Entry* last, int byte, const Before& before) {
  for (;;) {
    const auto n = static_cast<std::size_t>(last - first);
    if (n < kRadixFrom || byte < 0) {
      std::sort(first, last, before);
      return;
    }
    const int shift = 8 * byte;
    auto valueOf = [shift](const Entry& e) {
      return static_cast<std::size_t>((e.head >> shift) & 0xFF);
    };
    std::array<std::size_t, 256> count{};
    for (const Entry* e = first; e != last; ++e) ++count[valueOf(*e)];
    if (count[valueOf(*first)] == n) {
      --byte;
      continue;
    }
    std::array<std::size_t, 257> start{};
    for (std::size_t v = 0; v < 256; ++v) start[v + 1] = start[v] + count[v];
    std::array<std::size_t, 256> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (std::size_t v = 0; v < 256; ++v) {
      while (next[v] < start[v + 1]) {
        Entry moving = first[next[v]];
        for (std::size_t to = valueOf(moving); to != v; to = valueOf(moving)) {
          std::swap(moving, first[next[to]++]);
        }
        first[next[v]++] = moving;
      }
    }
    for (std::size_t v = 0; v < 256; ++v) {
      if (count[v] > 1) SortByHeads(first + start[v], first + start[v + 1], byte - 1, before);
    }
    return;
  }
}

}  // namespace

bool KeySort::SortByKeys(std::span<const std::string_view> texts,
                         const host::TextCollator& collator) {
  // Indices and key lengths are kept in 32 bits; beyond that (never, for
  // names of files) the texts are compared one by one.
  if (texts.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  if (!collator.MakeSortKeys(texts, keys_, ends_)) return false;
  keyed_.clear();
  keyed_.reserve(texts.size());
  const std::string_view keys = keys_;
  // Few names sort in few comparisons, fewer than the bytes looked at to
  // find the start they share.
  const std::size_t shared = texts.size() >= kSharedStartFrom ? SharedStart(keys, ends_) : 0;
  std::size_t start = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::size_t length = ends_[k] - start;
    if (length > std::numeric_limits<std::uint32_t>::max()) return false;
    // Eight bytes of the key after those all keys share, as a number that
    // orders as they do: most pairs differ there, and numbers compare
    // faster than bytes do. A key that ends sooner is taken on with zeros;
    // equal heads go on to the keys themselves.
    std::uint64_t head = 0;
    for (std::size_t b = shared; b < shared + 8; ++b) {
      head = (head << 8) | (b < length ? static_cast<unsigned char>(keys[start + b]) : 0u);
    }
    keyed_.push_back(
        {head, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(length)});
    start = ends_[k];
  }
  const std::span<const std::size_t> ends = ends_;
  const auto before = [keys, ends, texts, shared](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    const int order =
        keys.substr(ends[a.index] - a.keyLength + shared, a.keyLength - shared)
            .compare(keys.substr(ends[b.index] - b.keyLength + shared, b.keyLength - shared));
    return order != 0 ? order < 0 : texts[a.index] < texts[b.index];
  };
  SortByHeads(keyed_.data(), keyed_.data() + keyed_.size(), sizeof(std::uint64_t) - 1, before);
  return true;
}

void KeySort::SortWithoutKeys(std::span<std::string_view> texts,
                              const host::TextCollator& collator) {
  std::sort(texts.begin(), texts.end(), [&collator](std::string_view a, std::string_view b) {
    return SortsBefore(collator, a, b);
  });
}

std::vector<std::size_t> KeySort::Order(std::span<const std::string_view> texts,
                                        const host::TextCollator& collator) {
  std::vector<std::size_t> order(texts.size());
  if (!SortByKeys(texts, collator)) {
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return SortsBefore(collator, texts[a], texts[b]);
    });
    return order;
  }
  for (std::size_t k = 0; k < texts.size(); ++k) order[k] = keyed_[k].index;
  return order;
}

std::vector<std::size_t> SortOrder(std::span<const std::string_view> texts,
                                   const host::TextCollator& collator) {
  return KeySort().Order(texts, collator);
}

void SortTexts(std::vector<std::string>& items, const host::TextCollator& collator) {
  const std::vector<std::string_view> views(items.begin(), items.end());
  const std::vector<std::size_t> order = SortOrder(views, collator);
  std::vector<std::string> sorted;
  sorted.reserve(items.size());
  for (std::size_t k : order) sorted.push_back(std::move(items[k]));
  items = std::move(sorted);
}

void SortTexts(std::span<std::string_view> items, const host::TextCollator& collator) {
  std::vector<std::string_view> sorted;
  sorted.reserve(items.size());
  KeySort().ForEachInOrder(items, collator,
                           [&sorted](std::string_view text) { sorted.push_back(text); });
  std::copy(sorted.begin(), sorted.end(), items.begin());
}

namespace {

// Next non-empty component of `path` from `pos`, moving `pos` past it.
std::string_view NextComponent(std::string_view path, std::size_t& pos) {
  while (pos < path.size() && path[pos] == host::kPathSeparator) ++pos;
  const std::size_t start = pos;
  while (pos < path.size() && path[pos] != host::kPathSeparator) ++pos;
  return path.substr(start, pos - start);
}

}  // namespace

std::vector<std::size_t> FolderPathOrder(std::span<const std::string> folders,
                                         const host::TextCollator& collator) {
  // Every path becomes the list of its components' places among all the
  // components, sorted once as one batch; paths then compare as those
  // lists. Folders share most of their components, so each is sorted once.
  std::unordered_map<std::string_view, std::uint32_t> componentIndex;
  std::vector<std::string_view> components;
  std::vector<std::uint32_t> places;  // every path's components, in turn
  std::vector<std::size_t> pathEnds;
  for (const std::string& folder : folders) {
    std::size_t pos = 0;
    for (std::string_view c = NextComponent(folder, pos); !c.empty();
         c = NextComponent(folder, pos)) {
      const auto [it, added] = componentIndex.try_emplace(
          c, static_cast<std::uint32_t>(components.size()));
      if (added) components.push_back(c);
      places.push_back(it->second);
    }
    pathEnds.push_back(places.size());
  }
  const std::vector<std::size_t> componentOrder = SortOrder(components, collator);
  std::vector<std::uint32_t> placeOf(components.size());
  for (std::size_t k = 0; k < componentOrder.size(); ++k) {
    placeOf[componentOrder[k]] = static_cast<std::uint32_t>(k);
  }
  for (std::uint32_t& p : places) p = placeOf[p];

  auto path = [&](std::size_t k) {
    const std::size_t start = k == 0 ? 0 : pathEnds[k - 1];
    return std::span<const std::uint32_t>(places).subspan(start, pathEnds[k] - start);
  };
  std::vector<std::size_t> order(folders.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto pa = path(a);
    const auto pb = path(b);
    if (!std::equal(pa.begin(), pa.end(), pb.begin(), pb.end())) {
      // A folder before the folders inside it.
      return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(),
                                          pb.end());
    }
    // Same folder written differently ("/a/" and "/a"): keep it stable.
    return folders[a] < folders[b];
  });
  return order;
}

void SortFolderPaths(std::vector<std::string>& folders,
                     const host::TextCollator& collator) {
  const std::vector<std::size_t> order = FolderPathOrder(folders, collator);
  std::vector<std::string> sorted;
  sorted.reserve(folders.size());
  for (std::size_t k : order) sorted.push_back(std::move(folders[k]));
  folders = std::move(sorted);
}

}  // namespace vorandelix::engine
