#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/TextCollator.h"

namespace vorandelix::host {

// Collation through ICU at secondary strength (letter case ignored, accents
// not) with numeric ordering of digit runs.
//
// Comparing two names through ICU costs a few hundred nanoseconds, and
// sorting a million file names needs tens of millions of comparisons. Most
// names are printable ASCII, where ICU's order in most locales is a plain
// character-by-character order with digit runs compared by value. That
// order is read off the collator when it is opened, and used for such names
// only where it is proven to be ICU's own: where it is not (Lithuanian ranks
// "y" with "i" and tells them apart only when the rest of the names are
// equal), every name goes to ICU.
class IcuCollator : public TextCollator {
 public:
  explicit IcuCollator(const std::string& locale = SystemLocale());
  ~IcuCollator() override;
  IcuCollator(const IcuCollator&) = delete;
  IcuCollator& operator=(const IcuCollator&) = delete;

  int Compare(std::string_view a, std::string_view b) const override;
  // Keys of the shortcut when every text is printable ASCII, ICU's own
  // otherwise.
  bool MakeSortKeys(std::span<const std::string_view> texts, std::string& keys,
                    std::vector<std::size_t>& ends) const override;
  // ICU's case folding, letter by letter.
  void FoldCase(std::string_view text, std::string& folded) const override;

  // The locale whose collation the user asked for (LC_ALL, LC_COLLATE,
  // LANG), as an ICU locale name. The C and POSIX locales carry no
  // collation worth the name, so they, and an unset locale, give English.
  static std::string SystemLocale();

  // The locale actually opened, and whether the ASCII shortcut is in use.
  const std::string& Locale() const { return locale_; }
  bool FastAscii() const { return fastAscii_; }
  // Compares through ICU alone, whatever the texts (for checking the
  // shortcut against ICU).
  int CompareWithIcu(std::string_view a, std::string_view b) const;

 private:
  struct Icu;  // the ICU handles

  void PrepareFastAscii();
  bool AsciiOrderIsPlain();
  int CompareFast(std::string_view a, std::string_view b) const;
  // The shortcut's key: its order is CompareFast's.
  bool AppendFastKey(std::string_view text, std::string& key) const;
  bool AppendIcuKey(std::string_view text, std::string& key) const;

  std::string locale_;
  std::unique_ptr<Icu> icu_;
  bool fastAscii_ = false;
  std::array<std::uint8_t, 128> rank_{};  // order of printable ASCII
};

}  // namespace vorandelix::host
