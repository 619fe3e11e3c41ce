#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/TextCollator.h"

namespace vorandelix::engine {

// -1, 0 or 1 as `a` sorts before, with or after `b`: locale-aware, ignoring
// letter case, digit runs by value. The empty text sorts first.
int CompareText(const host::TextCollator& collator, std::string_view a,
                std::string_view b);

// The order of a sorted list: CompareText, and between texts it calls equal
// (they differ only in case) their bytes, so the result never depends on
// the order the file system handed the names over.
bool SortsBefore(const host::TextCollator& collator, std::string_view a,
                 std::string_view b);

// Folder paths in list order: component by component, so that the separator
// never collates as punctuation ("a/b" before "a b" and "a-b"), and a folder
// before the folders inside it.
bool PathSortsBefore(const host::TextCollator& collator, std::string_view a,
                     std::string_view b);

// Sorts in ascending SortsBefore order.
void QuickSort(std::vector<std::string>& items,
               const host::TextCollator& collator);
void QuickSort(std::span<std::string_view> items,
               const host::TextCollator& collator);

// Sorts folder paths in ascending PathSortsBefore order.
void SortFolderPaths(std::vector<std::string>& folders,
                     const host::TextCollator& collator);

}  // namespace vorandelix::engine
