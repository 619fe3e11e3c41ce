#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorandelix::host {

// '0' to '9', whatever the locale says a digit is.
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// One code point read from UTF-8 text: its value and how many bytes it
// takes; a length of 0 when the bytes at that place are not UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form, a value past
// U+10FFFF). Surrogate code points are decoded like any other: a Windows name
// may hold one alone, and each caller decides what it makes of them.
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};

inline CodePoint DecodeUtf8(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return {c, 1};
  std::size_t extra = 0;
  char32_t value = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, value = c & 0x07;
  } else {
    return {};
  }
  if (text.size() - at <= extra) return {};
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(text[at + k]);
    if ((cc & 0xC0) != 0x80) return {};
    value = (value << 6) | (cc & 0x3F);
  }
  if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) ||
      value > 0x10FFFF) {
    return {};
  }
  return {value, extra + 1};
}

// Appends `value` (at most U+10FFFF) to `out` as UTF-8, in as many bytes as
// DecodeUtf8 reads back. A surrogate code point is written like any other,
// in three bytes: a Windows name may hold one alone, and its UTF-8 form
// turns back into the same name.
inline void AppendUtf8(char32_t value, std::string& out) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

}  // namespace vorandelix::host
