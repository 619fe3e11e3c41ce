#pragma once

#include <cstddef>
#include <string_view>

namespace vorandelix::host {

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

}  // namespace vorandelix::host
