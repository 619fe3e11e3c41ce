#pragma once

#include <cstddef>
#include <string_view>

namespace vorandelix::host {

// The character that separates folders in a path, and the line end of text
// files that other programs on this system read.
// kMaxListedPath: the longest path, in bytes, that a list line may hold. The
// system opens no longer one (Linux's PATH_MAX counts the closing zero;
// Windows' long paths hold 32,767 UTF-16 units, and a unit takes at least
// one byte of UTF-8), so no player could open the file it names.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::size_t kMaxListedPath = 32767;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kLineEnd = "\n";
inline constexpr std::size_t kMaxListedPath = 4095;
#endif

}  // namespace vorandelix::host
