#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/PictureDates.h"

namespace vorandelix::host {

// Dates taken on Linux: the EXIF DateTimeOriginal read with libexiv2 from
// the head of the file (the first 64 KiB, where a JPEG keeps it), or from
// the whole file for a format that keeps it further in; an MP4's or a
// QuickTime video's creation time; else the file's modification time.
class ExivPictureDates final : public PictureDates {
 public:
  ExivPictureDates();
  TakenDate DateTaken(const std::string& path) override;

  // What is read of a file first.
  static constexpr std::size_t kHeadBytes = 64 * 1024;

  // The date in the EXIF of an image held in memory (`bytes`, the whole
  // file or its head); nothing when there is none, or it cannot be read.
  // `needMore` is set when the image could not be read from these bytes
  // alone and the whole file might tell more.
  static std::optional<WallClock> ExifDate(std::string_view bytes, bool& needMore);
  // The same, read by libexiv2 from the file itself.
  static std::optional<WallClock> ExifDateOfFile(const std::string& path);
};

// The seconds since 1970 UTC of a wall-clock time: by its offset when it
// has one, else as a time of this machine's time zone.
std::int64_t UtcSeconds(const WallClock& clock);

}  // namespace vorandelix::host
