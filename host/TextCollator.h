#pragma once

#include <string_view>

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

  // Appends to `key` bytes whose plain byte order (memcmp, shorter first)
  // is the order of Compare, and returns true; or returns false, appending
  // nothing, for a text that has no such key. Keys compare only with keys
  // of the same collator, so a batch is sorted either wholly by keys or
  // wholly by Compare.
  virtual bool AppendSortKey(std::string_view text, std::string& key) const {
    (void)text;
    (void)key;
    return false;
  }
};

}  // namespace vorandelix::host
