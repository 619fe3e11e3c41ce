#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct UCollator;

namespace vorandelix::host {

// ICU's order of two UTF-8 texts under `collator`; byte order when ICU
// cannot compare them.
int CompareWithIcu(const UCollator* collator, std::string_view a, std::string_view b);

// A shortcut past ICU for names of printable ASCII.
//
// Comparing two names through ICU costs a few hundred nanoseconds, and
// sorting a million file names needs tens of millions of comparisons. Most
// names are printable ASCII, where ICU's order in most locales is a plain
// character-by-character order with digit runs compared by value. That
// order is read off the collator, and the shortcut exists only where it is
// proven to be ICU's own: where it is not (Lithuanian ranks "y" with "i"
// and tells them apart only when the rest of the names are equal), every
// name goes to ICU.
class AsciiShortcut {
 public:
  // What Compare returns when it cannot decide: a text that is not
  // printable ASCII, or a digit run longer than ICU reads as one number.
  static constexpr int kUndecided = 2;

  // The shortcut for `collator`, set to secondary strength with numeric
  // ordering, when it gives that collator's order; nothing when it does not.
  // The proof changes the collator's strength and puts it back.
  static std::optional<AsciiShortcut> For(UCollator* collator);

  // A key is never longer than this many bytes for each byte of its text
  // (a one-digit run takes three).
  static constexpr std::size_t kMaxKeyBytesPerByte = 3;

  // -1, 0 or 1 as ICU would say, or kUndecided.
  int Compare(std::string_view a, std::string_view b) const;
  // Appends the sort key of `text`, whose byte order (memcmp, shorter
  // first) is Compare's; false, appending nothing, where Compare would be
  // undecided.
  bool AppendKey(std::string_view text, std::string& key) const;

 private:
  AsciiShortcut() = default;
  // Reads the ranks of the characters off `collator`: true when ICU orders
  // printable ASCII names character by character with them.
  bool ReadRanks(UCollator* collator);
  // Whether Compare and AppendKey agree with ICU on names of the kinds the
  // shortcut meets.
  bool AgreesOnSamples(const UCollator* collator) const;

  std::array<std::uint8_t, 128> rank_{};  // order of printable ASCII
};

}  // namespace vorandelix::host
