#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/umachine.h>

#include "host/TextCollator.h"
#include "host/linux/AsciiShortcut.h"

namespace vorandelix::host {

// Collation through ICU at secondary strength (letter case ignored, accents
// not) with numeric ordering of digit runs. Names of printable ASCII take a
// shortcut past ICU (AsciiShortcut) in the locales where it is proven to
// give ICU's order.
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
  bool FastAscii() const { return fast_.has_value(); }
  // Compares through ICU alone, whatever the texts (for checking the
  // shortcut against ICU).
  int CompareWithIcu(std::string_view a, std::string_view b) const;

 private:
  struct Icu;  // the ICU handles

  // `utf16` is room for the text in UTF-16, kept from one text to the next.
  bool AppendIcuKey(std::string_view text, std::string& key, std::vector<UChar>& utf16) const;

  std::string locale_;
  std::unique_ptr<Icu> icu_;
  std::optional<AsciiShortcut> fast_;
};

}  // namespace vorandelix::host
