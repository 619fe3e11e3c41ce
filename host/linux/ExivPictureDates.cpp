#include "host/linux/ExivPictureDates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <exception>
#include <mutex>

#include "host/linux/Descriptor.h"

// libexiv2 0.27 still names std::auto_ptr in its headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace vorandelix::host {
namespace {

std::size_t ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, buffer + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::optional<WallClock> DateIn(Exiv2::Image& image) {
  const Exiv2::ExifData& exif = image.exifData();
  const auto date = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
  if (date == exif.end()) return std::nullopt;
  std::string offset;
  const auto zone = exif.findKey(Exiv2::ExifKey("Exif.Photo.OffsetTimeOriginal"));
  if (zone != exif.end()) offset = zone->toString();
  return ParseExifDate(date->toString(), offset);
}
#pragma GCC diagnostic pop

}  // namespace

std::int64_t UtcSeconds(const WallClock& clock) {
  if (clock.offset) return clock.seconds - *clock.offset;
  // A camera keeps the time of the place it is in; without an offset, the
  // time of this machine's zone is the best guess.
  const auto civil = static_cast<std::time_t>(clock.seconds);
  std::tm parts{};
  if (::gmtime_r(&civil, &parts) == nullptr) return clock.seconds;
  parts.tm_isdst = -1;
  const std::time_t local = std::mktime(&parts);
  return local == static_cast<std::time_t>(-1) ? clock.seconds : static_cast<std::int64_t>(local);
}

ExivPictureDates::ExivPictureDates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Damaged files are common among pictures; libexiv2 would say so on
    // the terminal for each of them.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // Its XMP parser must be set up once before threads use it.
    Exiv2::XmpParser::initialize();
  });
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::optional<WallClock> ExivPictureDates::ExifDate(std::string_view bytes, bool& needMore) {
  needMore = false;
  try {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                           static_cast<long>(bytes.size()));
    if (image.get() == nullptr) return std::nullopt;
    // A JPEG keeps its EXIF at its start; the formats built on TIFF (and
    // PNG, whose eXIf may come after the picture) may keep it anywhere.
    const bool headIsEnough = image->mimeType() == "image/jpeg";
    try {
      image->readMetadata();
    } catch (const std::exception&) {
      needMore = true;
      return std::nullopt;
    }
    std::optional<WallClock> date = DateIn(*image);
    if (!date && !headIsEnough) needMore = true;
    return date;
  } catch (const std::exception&) {
    // Not a format libexiv2 knows, from its first bytes: no date.
    return std::nullopt;
  }
}

std::optional<WallClock> ExivPictureDates::ExifDateOfFile(const std::string& path) {
  try {
    auto image = Exiv2::ImageFactory::open(path, false);
    if (image.get() == nullptr) return std::nullopt;
    image->readMetadata();
    return DateIn(*image);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
#pragma GCC diagnostic pop

TakenDate ExivPictureDates::DateTaken(const std::string& path) {
  TakenDate date;
  // Without O_NONBLOCK a pipe among the pictures would wait for a writer.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (!file.valid()) {
    // Unreadable but there: its modification time still places it.
    if (::stat(path.c_str(), &status) != 0) return date;
    return {TakenDate::Source::Modified, static_cast<std::int64_t>(status.st_mtime)};
  }
  if (::fstat(file.get(), &status) != 0) return date;
  date = {TakenDate::Source::Modified, static_cast<std::int64_t>(status.st_mtime)};
  if (!S_ISREG(status.st_mode)) return date;
  const auto size = static_cast<std::uint64_t>(status.st_size);

  if (IsQuickTimeName(path)) {
    const int fd = file.get();
    const std::optional<std::int64_t> created =
        QuickTimeCreation([fd](std::uint64_t offset, char* buffer, std::size_t count) {
          return ReadAt(fd, offset, buffer, count);
        });
    if (created) date = {TakenDate::Source::Taken, *created};
    return date;
  }

  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes)), '\0');
  head.resize(ReadAt(file.get(), 0, head.data(), head.size()));
  bool needMore = false;
  std::optional<WallClock> taken = ExifDate(head, needMore);
  if (!taken && needMore && size > head.size()) taken = ExifDateOfFile(path);
  if (taken) date = {TakenDate::Source::Taken, UtcSeconds(*taken)};
  return date;
}

}  // namespace vorandelix::host
