#pragma once

#include <cstddef>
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

// The positions of `texts` in ascending SortsBefore order. Every pair in one
// sort is compared the same way: by the collator's sort keys when it has
// keys for the whole batch, otherwise through CompareText. (Two ways of
// comparing that disagree on a single pair make the order depend on where
// the names started.)
std::vector<std::size_t> SortOrder(std::span<const std::string_view> texts,
                                   const host::TextCollator& collator);

// Sorts in ascending SortsBefore order.
void QuickSort(std::vector<std::string>& items,
               const host::TextCollator& collator);
void QuickSort(std::span<std::string_view> items,
               const host::TextCollator& collator);

// The positions of `folders` in list order: component by component in
// SortsBefore order, so that the separator never collates as punctuation
// ("a/b" before "a b" and "a-b"), and a folder before the folders inside it.
std::vector<std::size_t> FolderPathOrder(std::span<const std::string> folders,
                                         const host::TextCollator& collator);

// Sorts folder paths in list order (FolderPathOrder).
void SortFolderPaths(std::vector<std::string>& folders,
                     const host::TextCollator& collator);

}  // namespace vorandelix::engine
