#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unicode/umachine.h>

#include "host/TextCollator.h"
#include "host/linux/AsciiShortcut.h"

namespace vorandelix::host {

// Collation through ICU at secondary strength (letter case ignored, accents
// not) with numeric ordering of digit runs. Names of printable ASCII take a
// shortcut past ICU (AsciiShortcut) in the locales where it is proven to
// give ICU's order.
//
// Opening ICU's collator for a locale takes a few milliseconds, which a
// program would spend before its first build could start. The program's
// collator is opened on a thread of its own while the program goes on, and
// what needs it waits for it the first time; case folding does not need it.
class IcuCollator : public TextCollator {
 public:
  enum class Opening {
    Now,
    // On a thread. A process that forks before the collator is first used
    // must not use it in the child, where that thread does not exist.
    OnAThread,
  };
  explicit IcuCollator(const std::string& locale = SystemLocale(),
                       Opening opening = Opening::Now);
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
  const std::string& Locale() const;
  bool FastAscii() const;
  // Compares through ICU alone, whatever the texts (for checking the
  // shortcut against ICU).
  int CompareWithIcu(std::string_view a, std::string_view b) const;

 private:
  struct Icu;  // the ICU handles

  // Opens the collator for `locale` into icu_.
  void Open(const std::string& locale);
  // icu_, once opened.
  const Icu& Opened() const;
  // `utf16` is room for the text in UTF-16, kept from one text to the next.
  bool AppendIcuKey(const Icu& icu, std::string_view text, std::string& key,
                    std::vector<UChar>& utf16) const;

  std::unique_ptr<Icu> icu_;
  // The thread that opens icu_, and what it threw; it is joined once, by
  // the first member that needs icu_ (or by the destructor), after which
  // `opened_` is set.
  mutable std::thread opener_;
  std::exception_ptr openFailure_;
  mutable std::once_flag joined_;
  mutable std::atomic<bool> opened_{false};
};

}  // namespace vorandelix::host
