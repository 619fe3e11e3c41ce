#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorandelix::host {

// When a picture or a video was taken, as far as its file tells: the date
// the camera wrote into it, else the time the file was last modified.
struct TakenDate {
  enum class Source {
    None,      // neither could be read (the file went, or cannot be opened)
    Taken,     // the picture's own date (EXIF), or a video's creation time
    Modified,  // the file's modification time
  };
  Source source = Source::None;
  // Seconds since 1970-01-01 00:00 UTC.
  std::int64_t seconds = 0;
  friend bool operator==(const TakenDate&, const TakenDate&) = default;
};

// Reads the dates pictures were taken. Called from several of the file
// system's readers at once, for different files; it may wait on a slow
// share for as long as the share likes, and its caller may have given up
// by then.
class PictureDates {
 public:
  virtual ~PictureDates() = default;
  virtual TakenDate DateTaken(const std::string& path) = 0;
};

// A date as a camera writes it into EXIF ("2023:07:14 18:05:09"), read
// without a time zone: the seconds of that wall-clock time counted as if it
// were UTC.
struct WallClock {
  std::int64_t seconds = 0;
  // OffsetTimeOriginal ("+02:00"), in seconds east of UTC, when given.
  std::optional<std::int32_t> offset;
  friend bool operator==(const WallClock&, const WallClock&) = default;
};

// Reads EXIF's DateTimeOriginal text and, when there is one, its
// OffsetTimeOriginal. Cameras write "YYYY:MM:DD HH:MM:SS"; others write
// '-' or '/' between the parts of the date, a 'T' before the time, leave
// the seconds off, or give a two-digit year (00-69 is 2000-2069, 70-99 is
// 1970-1999). Nothing for a date that is not one: empty, zeros
// ("0000:00:00 00:00:00"), blanks, or a month, day or time out of range.
// An offset that cannot be read is left out, and the date stands.
std::optional<WallClock> ParseExifDate(std::string_view text, std::string_view offset = {});

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);

// The seconds of a video's creation time as MP4 and QuickTime files keep it
// in their 'mvhd' box (seconds since 1904-01-01 UTC); nothing for 0, which
// is what a camera writes that does not know the time.
std::optional<std::int64_t> FromQuickTimeSeconds(std::uint64_t since1904);

// The creation time an MP4 or QuickTime file keeps in its 'mvhd' box, read
// through `readAt` (which fills `buffer` with up to `size` bytes from
// `offset` and returns how many it read). Only the boxes' heads are read,
// wherever the 'moov' box is. Nothing when the file has none, or a damaged
// one.
std::optional<std::int64_t> QuickTimeCreation(
    const std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>&
        readAt);

// DateTimeOriginal and OffsetTimeOriginal read straight from the EXIF of a
// JPEG (its APP1 segment) or a TIFF (its Exif IFD), in `bytes`: the whole
// file or its head. Nothing when there is no such date, or the EXIF is
// damaged or cut short before it. The system's readers come first; this
// is for what they cannot make out.
std::optional<WallClock> ExifDateInBytes(std::string_view bytes);

// Whether `name` has the extension of an MP4 or QuickTime video.
bool IsQuickTimeName(std::string_view name);

}  // namespace vorandelix::host
