#include "basSortSearch.h"

#include <algorithm>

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

// Next non-empty component of `path` from `pos`, moving `pos` past it.
std::string_view NextComponent(std::string_view path, std::size_t& pos) {
  while (pos < path.size() && path[pos] == host::kPathSeparator) ++pos;
  const std::size_t start = pos;
  while (pos < path.size() && path[pos] != host::kPathSeparator) ++pos;
  return path.substr(start, pos - start);
}

}  // namespace

bool PathSortsBefore(const host::TextCollator& collator, std::string_view a,
                     std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    const std::string_view ca = NextComponent(a, i);
    const std::string_view cb = NextComponent(b, j);
    if (ca.empty() || cb.empty()) {
      if (!ca.empty() || !cb.empty()) return ca.empty();
      // Same folder written differently ("/a/" and "/a"): keep it stable.
      return a < b;
    }
    if (ca != cb) return SortsBefore(collator, ca, cb);
  }
}

void QuickSort(std::vector<std::string>& items,
               const host::TextCollator& collator) {
  std::sort(items.begin(), items.end(),
            [&](const std::string& a, const std::string& b) {
              return SortsBefore(collator, a, b);
            });
}

void QuickSort(std::span<std::string_view> items,
               const host::TextCollator& collator) {
  std::sort(items.begin(), items.end(),
            [&](std::string_view a, std::string_view b) {
              return SortsBefore(collator, a, b);
            });
}

void SortFolderPaths(std::vector<std::string>& folders,
                     const host::TextCollator& collator) {
  std::sort(folders.begin(), folders.end(),
            [&](const std::string& a, const std::string& b) {
              return PathSortsBefore(collator, a, b);
            });
}

}  // namespace vorandelix::engine
