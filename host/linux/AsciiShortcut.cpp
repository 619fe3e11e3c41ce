#include "host/linux/AsciiShortcut.h"

#include <unicode/localpointer.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Utf8.h"

namespace vorandelix::host {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;

// ICU splits digit runs longer than this into several numbers; the shortcut
// leaves such names to ICU.
constexpr std::size_t kLongestDigitRun = 200;

bool IsPrintableAscii(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < kFirstPrintable || u > kLastPrintable) return false;
  }
  return true;
}

// ICU's sort key of `text`, printable ASCII, under `collator` as it is set
// now: two keys compare byte by byte as ICU compares their texts. Nothing
// when ICU makes none. The proof compares every text with every other, and
// a key made once per text costs far less than a comparison per pair.
std::optional<std::string> IcuKey(const UCollator* collator, std::string_view text) {
  const std::u16string wide(text.begin(), text.end());
  std::string key(8 * wide.size() + 32, '\0');
  for (;;) {
    const int32_t needed =
        ucol_getSortKey(collator, wide.data(), static_cast<int32_t>(wide.size()),
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (needed <= 0) return std::nullopt;
    const bool fitted = static_cast<std::size_t>(needed) <= key.size();
    key.resize(static_cast<std::size_t>(needed));
    if (fitted) return key;
  }
}

// The keys of `texts`, or nothing.
template <typename Texts>
std::optional<std::vector<std::string>> IcuKeys(const UCollator* collator, const Texts& texts) {
  std::vector<std::string> keys;
  for (std::string_view text : texts) {
    std::optional<std::string> key = IcuKey(collator, text);
    if (!key) return std::nullopt;
    keys.push_back(std::move(*key));
  }
  return keys;
}

int Order(const std::string& a, const std::string& b) {
  const int order = a.compare(b);
  return (order > 0) - (order < 0);
}

}  // namespace

int CompareWithIcu(const UCollator* collator, std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult result = UCOL_EQUAL;
  if (collator != nullptr) {
    result = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                              static_cast<int32_t>(b.size()), &status);
  }
  if (collator == nullptr || U_FAILURE(status)) {
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::optional<AsciiShortcut> AsciiShortcut::For(UCollator* collator) {
  AsciiShortcut shortcut;
  if (collator == nullptr || !shortcut.ReadRanks(collator) ||
      !shortcut.AgreesOnSamples(collator)) {
    return std::nullopt;
  }
  return shortcut;
}

int AsciiShortcut::Compare(std::string_view a, std::string_view b) const {
  if (!IsPrintableAscii(a) || !IsPrintableAscii(b)) return kUndecided;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
      // Digit runs compare by value: leading zeros do not count, then the
      // longer number is the larger, then digit by digit.
      std::size_t ie = i, je = j;
      while (ie < a.size() && IsAsciiDigit(a[ie])) ++ie;
      while (je < b.size() && IsAsciiDigit(b[je])) ++je;
      if (ie - i > kLongestDigitRun || je - j > kLongestDigitRun) {
        return kUndecided;
      }
      while (i + 1 < ie && a[i] == '0') ++i;
      while (j + 1 < je && b[j] == '0') ++j;
      if (ie - i != je - j) return ie - i < je - j ? -1 : 1;
      const int digits = std::memcmp(a.data() + i, b.data() + j, ie - i);
      if (digits != 0) return digits < 0 ? -1 : 1;
      i = ie;
      j = je;
      continue;
    }
    const std::uint8_t ra = rank_[static_cast<unsigned char>(a[i])];
    const std::uint8_t rb = rank_[static_cast<unsigned char>(b[j])];
    if (ra != rb) return ra < rb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool AsciiShortcut::AppendKey(std::string_view text, std::string& key) const {
  if (!IsPrintableAscii(text)) return false;
  const std::size_t start = key.size();
  // Written in place, in the most room a key can take, and cut to its
  // length at the end.
  key.resize(start + kMaxKeyBytesPerByte * text.size());
  char* out = key.data() + start;
  const char digitRank = static_cast<char>(rank_['0']);
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsAsciiDigit(text[i])) {
      *out++ = static_cast<char>(rank_[static_cast<unsigned char>(text[i])]);
      ++i;
      continue;
    }
    // A digit run: where digits sort, then how many significant digits,
    // then the digits, so that a longer number sorts after a shorter one.
    std::size_t end = i;
    while (end < text.size() && IsAsciiDigit(text[end])) ++end;
    if (end - i > kLongestDigitRun) {
      key.resize(start);
      return false;
    }
    while (i + 1 < end && text[i] == '0') ++i;
    *out++ = digitRank;
    *out++ = static_cast<char>(end - i);
    out = std::copy(text.data() + i, text.data() + end, out);
    i = end;
  }
  key.resize(static_cast<std::size_t>(out - key.data()));
  return true;
}

bool AsciiShortcut::AgreesOnSamples(const UCollator* collator) const {
  static const char* const kSamples[] = {
      "",         " ",        "a",          "A",         "b",
      "a b",      "a-b",      "a_b",        "a.b",       "ab",
      "IMG_2",    "IMG_10",   "img_0010",   "IMG_010",   "img_1",
      "IMG_0001.JPG", "IMG_0001.jpg", "IMG_1.jpg", "x9", "x09",
      "x009z",    "x9y",      "x10",        "10",        "9",
      "00",       "0",        "000a",       "0a",        "a0",
      "Photo (1)", "Photo (2)", "Photo (10)", "photo 1",  "photo-1",
      "z",        "Z~",       "{a}",        "[a]",       "@home",
      "#1",       "$x",       "%20",        "&",         "+1",
      "=",        "'quote'",  "\"q\"",      "a,b",       "a;b",
      "a!",       "a?",       "Ab1c2",      "aB1C10",    "a1b2c3",
  };
  const std::optional<std::vector<std::string>> icu = IcuKeys(collator, kSamples);
  if (!icu) return false;
  constexpr std::size_t kCount = std::size(kSamples);
  for (std::size_t x = 0; x < kCount; ++x) {
    for (std::size_t y = 0; y < kCount; ++y) {
      const int fast = Compare(kSamples[x], kSamples[y]);
      if (fast != kUndecided && fast != Order((*icu)[x], (*icu)[y])) return false;
      std::string kx, ky;
      const bool keyed = AppendKey(kSamples[x], kx) && AppendKey(kSamples[y], ky);
      if (keyed && Order(kx, ky) != fast) return false;
    }
  }
  return true;
}

// ICU orders printable ASCII names as the shortcut does when it takes each
// character on its own, one after another, every character weighing the
// same at every strength the collator uses, digit runs by value.
bool AsciiShortcut::ReadRanks(UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  // With punctuation made ignorable, names no longer compare character by
  // character.
  if (ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) !=
          UCOL_NON_IGNORABLE ||
      U_FAILURE(status)) {
    return false;
  }

  // A tailoring that turns several ASCII characters into one ("ch" in
  // Czech, "aa" in Danish) also breaks that: the strings a tailoring orders
  // are in its tailored set. (The root order joins no ASCII characters, and
  // listing every contraction of the whole collator costs some 9 ms and
  // 700 KB at every start.)
  icu::LocalUSetPointer tailored(ucol_getTailoredSet(collator, &status));
  if (U_FAILURE(status)) return false;
  const int32_t items = uset_getItemCount(tailored.getAlias());
  std::vector<UChar> text(64);
  for (int32_t k = 0; k < items; ++k) {
    UChar32 start = 0, end = 0;
    UErrorCode itemStatus = U_ZERO_ERROR;
    const int32_t length =
        uset_getItem(tailored.getAlias(), k, &start, &end, text.data(),
                     static_cast<int32_t>(text.size()), &itemStatus);
    if (length <= 0) continue;  // a range of single code points
    if (U_FAILURE(itemStatus)) return false;
    bool allAscii = true;
    for (int32_t m = 0; m < length; ++m) {
      const UChar unit = text[static_cast<std::size_t>(m)];
      if (unit < kFirstPrintable || unit > kLastPrintable) allAscii = false;
    }
    if (allAscii) return false;
  }
  // So does one that turns an ASCII character into several collation
  // elements.
  for (UChar c = kFirstPrintable; c <= kLastPrintable; ++c) {
    const std::unique_ptr<UCollationElements, void (*)(UCollationElements*)>
        elements(ucol_openElements(collator, &c, 1, &status), ucol_closeElements);
    if (U_FAILURE(status)) return false;
    int count = 0;
    for (int32_t element = ucol_next(elements.get(), &status);
         element != UCOL_NULLORDER && U_SUCCESS(status);
         element = ucol_next(elements.get(), &status)) {
      if (element != 0) ++count;
    }
    if (U_FAILURE(status) || count > 1) return false;
  }

  // The whole table of pairs of printable characters (and each against the
  // empty text), at primary strength and at the collator's own. ICU
  // compares whole names at primary strength first and looks at the
  // secondary differences only when there are none; the shortcut compares
  // character by character and stops at the first difference of either
  // kind. The two agree only when no two characters are primary-equal but
  // secondary-different: in Lithuanian, Latvian and Frisian "i" and "y"
  // are, and "ya" sorts before "ib" there.
  constexpr std::size_t kChars = kLastPrintable - kFirstPrintable + 2;
  std::array<std::string, kChars> chars;  // chars[0] is the empty text
  for (std::size_t k = 1; k < kChars; ++k) {
    chars[k] = std::string(1, static_cast<char>(kFirstPrintable + k - 1));
  }
  ucol_setStrength(collator, UCOL_PRIMARY);
  const std::optional<std::vector<std::string>> primary = IcuKeys(collator, chars);
  ucol_setStrength(collator, UCOL_SECONDARY);
  const std::optional<std::vector<std::string>> atStrength = IcuKeys(collator, chars);
  if (!primary || !atStrength) return false;
  std::vector<int> secondary(kChars * kChars);
  for (std::size_t x = 0; x < kChars; ++x) {
    for (std::size_t y = 0; y < kChars; ++y) {
      const int order = Order((*atStrength)[x], (*atStrength)[y]);
      if (order != Order((*primary)[x], (*primary)[y])) return false;
      // An ignorable character: it does not count where it stands.
      if (x != y && (x == 0 || y == 0) && order == 0) return false;
      secondary[x * kChars + y] = order;
    }
  }

  // Rank the characters in ICU's order, then make sure the ranks give
  // every pair of the table exactly.
  std::vector<std::size_t> order;
  for (std::size_t k = 1; k < kChars; ++k) order.push_back(k);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return secondary[x * kChars + y] < 0;
  });
  std::uint8_t rank = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || secondary[order[k - 1] * kChars + order[k]] != 0) ++rank;
    rank_[static_cast<unsigned char>(chars[order[k]][0])] = rank;
  }
  for (std::size_t x = 1; x < kChars; ++x) {
    for (std::size_t y = 1; y < kChars; ++y) {
      const int rx = rank_[static_cast<unsigned char>(chars[x][0])];
      const int ry = rank_[static_cast<unsigned char>(chars[y][0])];
      if ((rx > ry) - (rx < ry) != secondary[x * kChars + y]) return false;
    }
  }

  // Digits compare by value among themselves; against anything else every
  // digit stands where '0' stands, which holds when no other character
  // sorts between them.
  const std::uint8_t zero = rank_['0'];
  const std::uint8_t nine = rank_['9'];
  for (unsigned c = kFirstPrintable; c <= kLastPrintable; ++c) {
    const std::uint8_t r = rank_[c];
    if (!IsAsciiDigit(static_cast<char>(c)) && r >= zero && r <= nine) return false;
  }
  for (char c = '0'; c <= '9'; ++c) rank_[static_cast<unsigned char>(c)] = zero;
  return true;
}

}  // namespace vorandelix::host
