#include <algorithm>
#include <array>
#include <cstddef>

#include "host/Player.h"

namespace vorandelix::host {
namespace {

// The picture formats image viewers read (through imlib2, libjpeg, libpng,
// libwebp, libtiff and the like), by the extensions they go by.
constexpr std::array<std::string_view, 26> kPictureExtensions = {
    "avif", "bmp", "dib", "gif", "heic", "heif", "ico", "jfif", "jpe",
    "jpeg", "jpg",  "jxl", "pbm", "pcx", "pgm",  "png", "pnm", "ppm",
    "psd", "svg",  "tga", "tif", "tiff", "webp", "xbm", "xpm"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsPictureName(std::string_view name) {
  const std::size_t dot = name.find_last_of(".\\/");
  if (dot == std::string_view::npos || name[dot] != '.') return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.size() > 5) return false;
  char lower[5];
  std::transform(extension.begin(), extension.end(), lower, Lower);
  const std::string_view wanted(lower, extension.size());
  return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), wanted) !=
         kPictureExtensions.end();
}

bool HasPictureLine(std::string_view list) {
  while (!list.empty()) {
    std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsPictureName(line)) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace vorandelix::host
