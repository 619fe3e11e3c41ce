#include "host/linux/IcuCollator.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "host/Utf8.h"
#include "host/linux/AsciiShortcut.h"

namespace vorandelix::host {

struct IcuCollator::Icu {
  icu::LocalUCollatorPointer collator;
  std::string locale;
  std::optional<AsciiShortcut> fast;
};

IcuCollator::IcuCollator(const std::string& locale, Opening opening)
    : icu_(std::make_unique<Icu>()) {
  if (opening == Opening::Now) {
    Open(locale);
    return;
  }
  try {
    opener_ = std::thread([this, locale] {
      try {
        Open(locale);
      } catch (...) {
        openFailure_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: opened here and now.
    Open(locale);
  }
}

IcuCollator::~IcuCollator() {
  std::call_once(joined_, [this] {
    if (opener_.joinable()) opener_.join();
  });
}

void IcuCollator::Open(const std::string& locale) {
  Icu& icu = *icu_;
  // An unknown locale opens the root collation with a warning; only a
  // broken ICU installation fails outright.
  for (const std::string& name : {locale, std::string("en"), std::string()}) {
    UErrorCode status = U_ZERO_ERROR;
    icu.collator.adoptInstead(ucol_open(name.c_str(), &status));
    if (U_SUCCESS(status) && icu.collator.isValid()) {
      icu.locale = name;
      break;
    }
    icu.collator.adoptInstead(nullptr);
  }
  if (icu.collator.isNull()) {
    icu.locale = locale;
    return;  // every comparison goes by bytes
  }
  ucol_setStrength(icu.collator.getAlias(), UCOL_SECONDARY);
  UErrorCode status = U_ZERO_ERROR;
  ucol_setAttribute(icu.collator.getAlias(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  icu.fast = AsciiShortcut::For(icu.collator.getAlias());
}

const IcuCollator::Icu& IcuCollator::Opened() const {
  if (!opened_.load(std::memory_order_acquire)) {
    std::call_once(joined_, [this] {
      if (opener_.joinable()) opener_.join();
      opened_.store(true, std::memory_order_release);
    });
  }
  // Out of memory while opening: every use says so, as a build that ran
  // out would.
  if (openFailure_) std::rethrow_exception(openFailure_);
  return *icu_;
}

const std::string& IcuCollator::Locale() const { return Opened().locale; }

bool IcuCollator::FastAscii() const { return Opened().fast.has_value(); }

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
  return host::CompareWithIcu(Opened().collator.getAlias(), a, b);
}

int IcuCollator::Compare(std::string_view a, std::string_view b) const {
  const Icu& icu = Opened();
  if (icu.fast) {
    const int order = icu.fast->Compare(a, b);
    if (order != AsciiShortcut::kUndecided) return order;
  }
  return host::CompareWithIcu(icu.collator.getAlias(), a, b);
}

bool IcuCollator::AppendIcuKey(const Icu& icu, std::string_view text, std::string& key,
                               std::vector<UChar>& utf16) const {
  if (icu.collator.isNull()) return false;
  UErrorCode status = U_ZERO_ERROR;
  // A UTF-16 text has no more units than its UTF-8 bytes.
  if (utf16.size() < text.size() + 1) utf16.resize(text.size() + 1);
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
        icu.collator.getAlias(), utf16.data(), length,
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
  const Icu& icu = Opened();
  keys.clear();
  ends.clear();
  bool fast = icu.fast.has_value();
  if (fast) {
    // Room for the longest keys the shortcut makes, at once: a key string
    // that grew as it went would be copied whole at every doubling.
    std::size_t room = 0;
    for (std::string_view text : texts) room += AsciiShortcut::kMaxKeyBytesPerByte * text.size();
    keys.reserve(room);
    ends.reserve(texts.size());
    for (std::string_view text : texts) {
      if (!icu.fast->AppendKey(text, keys)) {
        fast = false;
        break;
      }
      ends.push_back(keys.size());
    }
  }
  if (!fast) {
    keys.clear();
    ends.clear();
    std::vector<UChar> utf16;
    for (std::string_view text : texts) {
      if (!AppendIcuKey(icu, text, keys, utf16)) return false;
      ends.push_back(keys.size());
    }
  }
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
