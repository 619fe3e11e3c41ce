/*
 * Compares UTF-8 names with CompareStringEx under one locale, ignoring case and comparing digit
 * runs by value, after widening both texts to UTF-16. The constructor settles the locale first,
 * because Compare uses it. It then checks every ordered pair of sample names, and only if their
 * LCMapStringEx sort keys order bytewise as Compare does will MakeSortKeys produce keys. FoldCase
 * maps non-ASCII text under the invariant locale.
 */
#include "host/windows/WindowsCollator.h"

#include "host/windows/Win32.h"

#include <algorithm>

namespace vorandelix::host {
namespace {

constexpr DWORD kFlags = LINGUISTIC_IGNORECASE | SORT_DIGITSASNUMBERS;

int Sign(int order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); }

int CompareWide(const std::wstring& locale, const std::wstring& a,
                const std::wstring& b) {
  const int result =
      CompareStringEx(locale.c_str(), kFlags, a.data(), static_cast<int>(a.size()),
                      b.data(), static_cast<int>(b.size()), nullptr, nullptr, 0);
  if (result == 0) return Sign(a.compare(b));  // cannot happen with a valid locale
  // CompareStringEx returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3), so
  // subtracting CSTR_EQUAL gives -1, 0 or 1.
  return result - CSTR_EQUAL;
}

}  // namespace

WindowsCollator::WindowsCollator(const std::wstring& locale) : locale_(locale) {
  // An empty or unknown name falls back to the user's default locale, and to "en-US" if even that
  // call fails.
  if (locale_.empty() || !IsValidLocaleName(locale_.c_str())) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    locale_ = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0
                  ? std::wstring(name)
                  : std::wstring(L"en-US");
  }

  // Keys are used only when their byte order is the comparison's order on
  // names of the kinds a file system holds.
  static const char* const kSamples[] = {
      "",        "a",        "A",         "b",         "a b",      "a-b",
      "a_b",     "a.b",      "ab",        "IMG_2",     "IMG_10",   "img_0010",
      "IMG_010", "img_1",    "IMG_1.jpg", "x9",        "x10",      "10",
      "9",       "0",        "Photo (2)", "Photo (10)", "z",       "Z~",
      "\xC3\x84pfel", "apfel", "\xC3\x96lbild", "Zebra", "ete", "\xC3\xA9t\xC3\xA9",
  };
  std::string ka, kb;
  for (const char* x : kSamples) {
    for (const char* y : kSamples) {
      ka.clear();
      kb.clear();
      // A key that cannot be made leaves keysInUse_ false, so the engine sorts by comparisons.
      if (!AppendKey(x, ka) || !AppendKey(y, kb)) return;
      // One disagreeing pair is enough: keys putting "IMG_10" before "IMG_2" give -1 where Compare
      // gives 1.
      if (Sign(ka.compare(kb)) != Compare(x, y)) return;
    }
  }
  keysInUse_ = true;
}

int WindowsCollator::Compare(std::string_view a, std::string_view b) const {
  // Sorting folder paths compares name by name, millions of times on a big
  // tree: the converted texts reuse their buffers.
  thread_local std::wstring wideA, wideB;
  // The buffers are thread_local, so threads comparing at once never share them.
  win32::WidenInto(a, wideA);
  win32::WidenInto(b, wideB);
  return CompareWide(locale_, wideA, wideB);
}

bool WindowsCollator::AppendKey(std::string_view text, std::string& key) const {
  const std::wstring wide = win32::Widen(text);
  const int length = static_cast<int>(wide.size());
  const DWORD flags = LCMAP_SORTKEY | kFlags;
  const int needed = LCMapStringEx(locale_.c_str(), flags, wide.data(), length,
                                   nullptr, 0, nullptr, nullptr, 0);
  // An empty text may get no key from the system; that counts as success with nothing appended,
  // and an empty key sorts before every other.
  if (needed <= 0) return wide.empty();
  const std::size_t start = key.size();
  // The key is appended after what `key` already holds, so MakeSortKeys can pack all keys into one
  // buffer.
  key.resize(start + static_cast<std::size_t>(needed));
  // With LCMAP_SORTKEY the output is bytes, whatever the pointer's type.
  const int made = LCMapStringEx(locale_.c_str(), flags, wide.data(), length,
                                 reinterpret_cast<LPWSTR>(key.data() + start),
                                 needed, nullptr, nullptr, 0);
  // On failure the partial bytes are cut off, leaving `key` as it was.
  if (made <= 0) {
    key.resize(start);
    return false;
  }
  key.resize(start + static_cast<std::size_t>(made));
  // The key ends with a NUL; without it, shorter-first byte order is the
  // key order.
  if (!key.empty() && key.size() > start && key.back() == '\0') key.pop_back();
  return true;
}

bool WindowsCollator::MakeSortKeys(std::span<const std::string_view> texts,
                                   std::string& keys,
                                   std::vector<std::size_t>& ends) const {
  keys.clear();
  ends.clear();
  if (!keysInUse_) return false;
  for (std::string_view text : texts) {
    if (!AppendKey(text, keys)) return false;
    // The key of texts[i] runs from ends[i-1] (or 0 for the first) to ends[i].
    ends.push_back(keys.size());
  }
  return true;
}

void WindowsCollator::FoldCase(std::string_view text, std::string& folded) const {
  // Pure ASCII text takes the base class's folding, sparing two conversions and four system calls.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    TextCollator::FoldCase(text, folded);
    return;
  }
  std::wstring wide = win32::Widen(text);
  // Each pass maps the previous pass's result. If a call fails, `wide` keeps its last good form,
  // so the text may come out only upper-cased or unchanged.
  for (const DWORD map : {DWORD{LCMAP_UPPERCASE}, DWORD{LCMAP_LOWERCASE}}) {
    const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, map, wide.data(),
                                   static_cast<int>(wide.size()), nullptr, 0,
                                   nullptr, nullptr, 0);
    if (size <= 0) break;
    std::wstring mapped(static_cast<std::size_t>(size), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, map, wide.data(),
                      static_cast<int>(wide.size()), mapped.data(), size,
                      nullptr, nullptr, 0) != size) {
      break;
    }
    wide = std::move(mapped);
  }
  folded = win32::Narrow(wide);
}

}  // namespace vorandelix::host
