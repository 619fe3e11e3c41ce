#pragma once

#include <cstddef>
#include <cstdint>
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

// The one sort of names and folders: ascending SortsBefore order. Every pair
// in one sort is compared the same way: by the collator's sort keys when it
// has keys for the whole batch, otherwise through CompareText. (Two ways of
// comparing that disagree on a single pair make the order depend on where
// the names started.) Its memory is kept from one sort to the next, so
// that sorting the names of folder after folder does not ask for it anew.
class KeySort {
 public:
  // Calls `visit` with each of `texts` in order, and may leave `texts` in
  // any order. The texts are read through their places in the order, not
  // moved there: moving each to its place where it is goes from one place
  // to the next, each move waiting for the one before, while these reads
  // do not wait for each other.
  template <typename Visit>
  void ForEachInOrder(std::span<std::string_view> texts,
                      const host::TextCollator& collator, Visit&& visit) {
    if (SortByKeys(texts, collator)) {
      for (const Keyed& k : keyed_) visit(texts[k.index]);
      return;
    }
    SortWithoutKeys(texts, collator);
    for (const std::string_view text : texts) visit(text);
  }
  // The positions of `texts` in order.
  std::vector<std::size_t> Order(std::span<const std::string_view> texts,
                                 const host::TextCollator& collator);

 private:
  // Sorts keyed_ for `texts`; false when the collator has no keys for them.
  bool SortByKeys(std::span<const std::string_view> texts,
                  const host::TextCollator& collator);
  // Sorts `texts` through the collator's Compare.
  static void SortWithoutKeys(std::span<std::string_view> texts,
                              const host::TextCollator& collator);

  std::string keys_;
  std::vector<std::size_t> ends_;
  // Sixteen bytes a text: sorting a folder of a million names takes that
  // many of these at once, beside the keys.
  struct Keyed {
    std::uint64_t head;  // the first bytes of the key, as a number
    std::uint32_t index;  // in the texts sorted; its key ends at ends_[index]
    std::uint32_t keyLength;
  };
  std::vector<Keyed> keyed_;
};

// The positions of `texts` in KeySort's order.
std::vector<std::size_t> SortOrder(std::span<const std::string_view> texts,
                                   const host::TextCollator& collator);

// Sorts in KeySort's order.
void SortTexts(std::vector<std::string>& items, const host::TextCollator& collator);
void SortTexts(std::span<std::string_view> items, const host::TextCollator& collator);

// The positions of `folders` in list order: component by component in
// SortsBefore order, so that the separator never collates as punctuation
// ("a/b" before "a b" and "a-b"), and a folder before the folders inside it.
std::vector<std::size_t> FolderPathOrder(std::span<const std::string> folders,
                                         const host::TextCollator& collator);

// Sorts folder paths in list order (FolderPathOrder).
void SortFolderPaths(std::vector<std::string>& folders,
                     const host::TextCollator& collator);

}  // namespace vorandelix::engine
