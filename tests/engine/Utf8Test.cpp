#include <gtest/gtest.h>

#include <string>

#include "host/Utf8.h"

namespace vorandelix::testing {
namespace {

// Each length's first and last code point, and a surrogate alone: written
// in the bytes UTF-8 gives them (a surrogate as WTF-8 writes it), and read
// back as the same code point.
TEST(Utf8, CodePointsAreWrittenAsTheyAreRead) {
  const struct {
    const char* name;
    char32_t value;
    std::string bytes;
  } cases[] = {
      {"NUL", 0x00, std::string(1, '\0')},
      {"last of one byte", 0x7F, "\x7F"},
      {"first of two bytes", 0x80, "\xC2\x80"},
      {"last of two bytes", 0x7FF, "\xDF\xBF"},
      {"first of three bytes", 0x800, "\xE0\xA0\x80"},
      {"a high surrogate alone", 0xD800, "\xED\xA0\x80"},
      {"a low surrogate alone", 0xDFFF, "\xED\xBF\xBF"},
      {"last of three bytes", 0xFFFF, "\xEF\xBF\xBF"},
      {"first of four bytes", 0x10000, "\xF0\x90\x80\x80"},
      {"last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string written = "a";
    host::AppendUtf8(c.value, written);
    EXPECT_EQ(written, "a" + c.bytes);
    const host::CodePoint read = host::DecodeUtf8(written, 1);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.length, c.bytes.size());
  }
}

}  // namespace
}  // namespace vorandelix::testing
