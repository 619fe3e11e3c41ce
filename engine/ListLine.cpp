/*
 * Holds small checks for building list lines. They count path separators, make sure a folder ends
 * with one, and test whether a name fits inside one line.
 */
#include "ListLine.h"

#include <algorithm>

#include "host/Platform.h"
#include "host/Utf8.h"

namespace vorandelix::engine {

std::int64_t CountSeparators(std::string_view text) {
  return std::count(text.begin(), text.end(), host::kPathSeparator);
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != host::kPathSeparator) {
    folder.push_back(host::kPathSeparator);
  }
  return folder;
}

bool CanBeListLine(std::string_view text) {
  // Most names are ASCII without control characters.
  if (std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 &&
               static_cast<unsigned char>(c) < 0x80;
      })) {
    return true;
  }
  // The slow path runs only when some byte is a control character or non-ASCII.
  for (std::size_t i = 0; i < text.size();) {
    const host::CodePoint c = host::DecodeUtf8(text, i);
    // Undecodable bytes, line breaks and surrogate code points all make the name unusable in a
    // line.
    if (c.length == 0 || c.value == '\n' || c.value == '\r' ||
        (c.value >= 0xD800 && c.value <= 0xDFFF)) {
      return false;
    }
    i += c.length;
  }
  return true;
}

}  // namespace vorandelix::engine
