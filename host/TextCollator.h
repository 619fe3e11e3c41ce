#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorandelix::host {

// Locale-aware comparison of UTF-8 texts as people expect names in a list to
// be ordered: letter case is ignored and runs of digits compare by their
// value ("IMG_2" before "IMG_10").
class TextCollator {
 public:
  virtual ~TextCollator() = default;
  // Negative, zero or positive as `a` sorts before, with or after `b`.
  // Texts that differ only in letter case compare equal.
  virtual int Compare(std::string_view a, std::string_view b) const = 0;

  // `text` with every letter case-folded (Unicode simple case folding: "É"
  // and "é" fold alike, as do "Σ", "σ" and "ς"), into `folded`. Bytes that
  // are not UTF-8 are kept as they are. This default folds ASCII letters
  // only.
  virtual void FoldCase(std::string_view text, std::string& folded) const {
    folded.assign(text);
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }

  // Makes a sort key for each of `texts`, one after another in `keys`,
  // text k's key ending at `ends[k]`: byte strings whose plain byte order
  // (memcmp, shorter first) is the order of Compare. Sorting by keys made
  // once per text is much faster than comparing texts at every step. Returns
  // false when there are no keys for this batch; sort it through Compare.
  // This default makes none.
  virtual bool MakeSortKeys(std::span<const std::string_view> texts,
                            std::string& keys,
                            std::vector<std::size_t>& ends) const {
    (void)texts;
    (void)keys;
    (void)ends;
    return false;
  }
};

}  // namespace vorandelix::host
