#pragma once

#include <string>

#include "host/TextCollator.h"

namespace vorandelix::host {

// Collation through the system's own comparison (CompareStringEx) under a
// locale, by default the user's: letter case ignored, digit runs compared
// by their value. Sort keys come from LCMapStringEx when they were found to
// give the same order as the comparison (see KeysInUse).
class WindowsCollator : public TextCollator {
 public:
  // `locale` is a locale name such as "de-DE"; empty for the user's.
  explicit WindowsCollator(const std::wstring& locale = std::wstring());

  int Compare(std::string_view a, std::string_view b) const override;
  bool MakeSortKeys(std::span<const std::string_view> texts, std::string& keys,
                    std::vector<std::size_t>& ends) const override;
  // The system's case mapping: upper case, then lower case, so that letters
  // with several lower-case forms ("σ" and "ς") fold alike.
  void FoldCase(std::string_view text, std::string& folded) const override;

  // The locale name actually in use.
  const std::wstring& Locale() const { return locale_; }
  // Whether MakeSortKeys makes keys. Some versions of the system (and wine)
  // ignore the digit rule in sort keys; their keys would put "IMG_10"
  // before "IMG_2", so the engine sorts by comparisons there.
  bool KeysInUse() const { return keysInUse_; }

 private:
  bool AppendKey(std::string_view text, std::string& key) const;

  std::wstring locale_;
  bool keysInUse_ = false;
};

}  // namespace vorandelix::host
