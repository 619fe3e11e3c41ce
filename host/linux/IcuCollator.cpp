#include "host/linux/IcuCollator.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Result of the shortcut when it cannot decide.
constexpr int kUndecided = 2;

}  // namespace

struct IcuCollator::Icu {
  icu::LocalUCollatorPointer collator;
};

IcuCollator::IcuCollator(const std::string& locale)
    : locale_(locale), icu_(std::make_unique<Icu>()) {
  // An unknown locale opens the root collation with a warning; only a
  // broken ICU installation fails outright.
  for (const std::string& name : {locale, std::string("en"), std::string()}) {
    UErrorCode status = U_ZERO_ERROR;
    icu_->collator.adoptInstead(ucol_open(name.c_str(), &status));
    if (U_SUCCESS(status) && icu_->collator.isValid()) {
      locale_ = name;
      break;
    }
    icu_->collator.adoptInstead(nullptr);
  }
  if (icu_->collator.isNull()) return;  // every comparison goes by bytes
  ucol_setStrength(icu_->collator.getAlias(), UCOL_SECONDARY);
  UErrorCode status = U_ZERO_ERROR;
  ucol_setAttribute(icu_->collator.getAlias(), UCOL_NUMERIC_COLLATION,
                    UCOL_ON, &status);
  PrepareFastAscii();
}

IcuCollator::~IcuCollator() = default;

std::string IcuCollator::SystemLocale() {
  std::string name;
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  // "de_DE.UTF-8@euro" -> "de_DE"
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "en";
  return name;
}

int IcuCollator::CompareWithIcu(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult result = UCOL_EQUAL;
  if (icu_->collator.isValid()) {
    result = ucol_strcollUTF8(icu_->collator.getAlias(), a.data(),
                              static_cast<int32_t>(a.size()), b.data(),
                              static_cast<int32_t>(b.size()), &status);
  }
  if (icu_->collator.isNull() || U_FAILURE(status)) {
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int IcuCollator::Compare(std::string_view a, std::string_view b) const {
  if (fastAscii_) {
    const int order = CompareFast(a, b);
    if (order != kUndecided) return order;
  }
  return CompareWithIcu(a, b);
}

int IcuCollator::CompareFast(std::string_view a, std::string_view b) const {
  if (!IsPrintableAscii(a) || !IsPrintableAscii(b)) return kUndecided;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Digit runs compare by value: leading zeros do not count, then the
      // longer number is the larger, then digit by digit.
      std::size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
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

bool IcuCollator::AppendFastKey(std::string_view text, std::string& key) const {
  if (!IsPrintableAscii(text)) return false;
  const std::size_t start = key.size();
  // A key is at most three bytes for every character (a one-digit run takes
  // three); it is written in place and cut to its length at the end.
  key.resize(start + 3 * text.size());
  char* out = key.data() + start;
  const char digitRank = static_cast<char>(rank_['0']);
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      *out++ = static_cast<char>(rank_[static_cast<unsigned char>(text[i])]);
      ++i;
      continue;
    }
    // A digit run: where digits sort, then how many significant digits,
    // then the digits, so that a longer number sorts after a shorter one.
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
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

bool IcuCollator::AppendIcuKey(std::string_view text, std::string& key) const {
  if (icu_->collator.isNull()) return false;
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> utf16(text.size() + 1);
  int32_t length = 0;
  // Bytes that are not UTF-8 become U+FFFD, as in ucol_strcollUTF8.
  u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return false;
  const std::size_t start = key.size();
  std::size_t room = text.size() * 4 + 16;
  for (;;) {
    key.resize(start + room);
    const int32_t needed = ucol_getSortKey(
        icu_->collator.getAlias(), utf16.data(), length,
        reinterpret_cast<uint8_t*>(key.data() + start),
        static_cast<int32_t>(room));
    if (needed <= 0) {
      key.resize(start);
      return false;
    }
    if (static_cast<std::size_t>(needed) <= room) {
      // The key ends with a NUL that nothing inside it holds; without it,
      // shorter-first byte order is the key order.
      key.resize(start + static_cast<std::size_t>(needed) - 1);
      return true;
    }
    room = static_cast<std::size_t>(needed);
  }
}

bool IcuCollator::MakeSortKeys(std::span<const std::string_view> texts,
                               std::string& keys,
                               std::vector<std::size_t>& ends) const {
  keys.clear();
  ends.clear();
  bool fast = fastAscii_;
  if (fast) {
    for (std::string_view text : texts) {
      if (!AppendFastKey(text, keys)) {
        fast = false;
        break;
      }
      ends.push_back(keys.size());
    }
  }
  if (!fast) {
    keys.clear();
    ends.clear();
    for (std::string_view text : texts) {
      if (!AppendIcuKey(text, keys)) return false;
      ends.push_back(keys.size());
    }
  }
  return true;
}

void IcuCollator::PrepareFastAscii() {
  fastAscii_ = false;
  if (!AsciiOrderIsPlain()) return;

  // Then the digit runs and the keys, against ICU on names of the kinds
  // the shortcut meets.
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
  for (const char* x : kSamples) {
    for (const char* y : kSamples) {
      const int fast = CompareFast(x, y);
      if (fast != kUndecided && fast != CompareWithIcu(x, y)) return;
      std::string kx, ky;
      const bool keyed = AppendFastKey(x, kx) && AppendFastKey(y, ky);
      if (keyed && (kx < ky ? -1 : (ky < kx ? 1 : 0)) != fast) return;
    }
  }
  fastAscii_ = true;
}

// True when ICU orders printable ASCII names as the shortcut does: each
// character on its own, one after another, every character weighing the
// same at every strength the collator uses, digit runs by value. The ranks
// of the single characters are read off the collator on the way.
bool IcuCollator::AsciiOrderIsPlain() {
  UCollator* collator = icu_->collator.getAlias();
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
  std::vector<int> primary(kChars * kChars);
  ucol_setStrength(collator, UCOL_PRIMARY);
  for (std::size_t x = 0; x < kChars; ++x) {
    for (std::size_t y = 0; y < kChars; ++y) {
      primary[x * kChars + y] = CompareWithIcu(chars[x], chars[y]);
    }
  }
  ucol_setStrength(collator, UCOL_SECONDARY);
  std::vector<int> secondary(kChars * kChars);
  for (std::size_t x = 0; x < kChars; ++x) {
    for (std::size_t y = 0; y < kChars; ++y) {
      const int order = CompareWithIcu(chars[x], chars[y]);
      if (order != primary[x * kChars + y]) return false;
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
    if (!IsDigit(static_cast<char>(c)) && r >= zero && r <= nine) return false;
  }
  for (char c = '0'; c <= '9'; ++c) rank_[static_cast<unsigned char>(c)] = zero;
  return true;
}

void IcuCollator::FoldCase(std::string_view text, std::string& folded) const {
  folded.clear();
  folded.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const CodePoint c = DecodeUtf8(text, at);
    if (c.length == 0) {
      folded.push_back(text[at++]);
      continue;
    }
    if (c.value < 0x80) {
      const char a = text[at];
      folded.push_back(a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a);
      at += 1;
      continue;
    }
    // Simple folding keeps one character one character, so that '?' in a
    // pattern still stands for one.
    AppendUtf8(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c.value),
                                                U_FOLD_CASE_DEFAULT)),
               folded);
    at += c.length;
  }
}

}  // namespace vorandelix::host
