#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorandelix::engine {

// What makes a list line: a folder's path, a separator, a file's name, and
// the platform's line end.

// Number of path separators in `text` (the backslash on Windows, '/'
// elsewhere). A folder's level is measured with it.
std::int64_t CountSeparators(std::string_view text);

// `folder` ending with a separator, which is added when it has none.
std::string WithSeparator(std::string folder);

// True when `text` is well-formed UTF-8 without a line break: only such a
// name can be written as (part of) one list line.
bool CanBeListLine(std::string_view text);

}  // namespace vorandelix::engine
