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

// The video and sound formats media players play (through FFmpeg), by the
// extensions they go by.
constexpr std::array<std::string_view, 34> kVideoAndSoundExtensions = {
    "3gp",  "aac", "aif", "aiff", "alac", "ape",  "asf", "avi", "flac",
    "flv",  "m2ts", "m4a", "m4v", "mka",  "mkv",  "mov", "mp2", "mp3",
    "mp4",  "mpeg", "mpg", "mts", "oga",  "ogg",  "ogv", "opus", "mxf",
    "vob",  "wav", "webm", "wma", "wmv",  "wv",   "divx"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the extension of `name`, in any case, is one of `extensions`.
template <std::size_t N>
bool HasExtension(std::string_view name, const std::array<std::string_view, N>& extensions) {
  const std::size_t dot = name.find_last_of(".\\/");
  if (dot == std::string_view::npos || name[dot] != '.') return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.size() > 5) return false;
  char lower[5];
  std::transform(extension.begin(), extension.end(), lower, Lower);
  const std::string_view wanted(lower, extension.size());
  return std::find(extensions.begin(), extensions.end(), wanted) != extensions.end();
}

// Whether any line of `list` (its line end, LF or CR LF, left off) is
// `wanted`.
template <typename Wanted>
bool AnyLine(std::string_view list, Wanted wanted) {
  while (!list.empty()) {
    std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (wanted(line)) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

bool IsPictureName(std::string_view name) { return HasExtension(name, kPictureExtensions); }

bool HasPictureLine(std::string_view list) { return AnyLine(list, IsPictureName); }

bool IsVideoOrSoundName(std::string_view name) {
  return HasExtension(name, kVideoAndSoundExtensions);
}

bool HasVideoOrSoundLine(std::string_view list) { return AnyLine(list, IsVideoOrSoundName); }

}  // namespace vorandelix::host
