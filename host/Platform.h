#pragma once

#include <string_view>

namespace vorandelix::host {

// The character that separates folders in a path, and the line end of text
// files that other programs on this system read.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kLineEnd = "\n";
#endif

}  // namespace vorandelix::host
