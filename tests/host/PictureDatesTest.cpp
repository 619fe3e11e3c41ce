// The dates pictures were taken: EXIF date texts as cameras and programs
// write them, videos' creation times, and the system's reader on small
// files with missing, damaged and odd dates.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "host/Host.h"
#include "host/PictureDates.h"
#include "support/ExifJpeg.h"

namespace vorandelix::host {
namespace {

using testing::ExifJpeg;
using testing::ExifTiff;

// 2023-07-14 18:05:09 counted as UTC.
constexpr std::int64_t k2023 = 1689357909;

// Each case gives the date text, the offset text (as OffsetTimeOriginal holds it) and the expected
// WallClock: the wall-clock time counted as if it were UTC, plus the offset in seconds when one is
// known. For example, "without seconds" is k2023 - 9 because the :09 is gone. "A date alone" is
// k2023 - 65109 because 18 h 05 min 09 s is 64800 + 300 + 9 seconds. "99:12:31 23:59:59" is
// 946684799, one second before 2000 began.
TEST(ExifDateTest, Texts) {
  const struct {
    const char* name;
    const char* text;
    const char* offset;
    std::optional<WallClock> expected;
  } cases[] = {
      {"as cameras write it", "2023:07:14 18:05:09", "", WallClock{k2023, {}}},
      {"with its closing NUL and blanks", "2023:07:14 18:05:09\0", "", WallClock{k2023, {}}},
      {"dashes and a T", "2023-07-14T18:05:09", "", WallClock{k2023, {}}},
      {"slashes", "2023/07/14 18:05:09", "", WallClock{k2023, {}}},
      {"without seconds", "2023:07:14 18:05", "", WallClock{k2023 - 9, {}}},
      {"a date alone is midnight", "2023:07:14", "", WallClock{k2023 - 65109, {}}},
      {"fractions of a second", "2023:07:14 18:05:09.123", "", WallClock{k2023, {}}},
      {"two-digit year 23 is 2023", "23:07:14 18:05:09", "", WallClock{k2023, {}}},
      {"two-digit year 99 is 1999", "99:12:31 23:59:59", "", WallClock{946684799, {}}},
      {"OffsetTimeOriginal east", "2023:07:14 18:05:09", "+02:00", WallClock{k2023, 7200}},
      {"OffsetTimeOriginal west", "2023:07:14 18:05:09", "-05:30", WallClock{k2023, -19800}},
      {"zone in the date itself", "2023:07:14 18:05:09+02:00", "", WallClock{k2023, 7200}},
      {"Z is UTC", "2023:07:14 18:05:09Z", "", WallClock{k2023, 0}},
      {"an offset that is no offset is left out", "2023:07:14 18:05:09", "+2h",
       WallClock{k2023, {}}},
      {"leap day", "2024:02:29 00:00:00", "", WallClock{1709164800, {}}},
      {"before 1970", "1969:12:31 23:59:59", "", WallClock{-1, {}}},
      {"zeros", "0000:00:00 00:00:00", "", std::nullopt},
      {"blanks", "    :  :     :  :  ", "", std::nullopt},
      {"empty", "", "", std::nullopt},
      {"month 13", "2023:13:14 18:05:09", "", std::nullopt},
      {"day 0", "2023:07:00 18:05:09", "", std::nullopt},
      {"31 April", "2023:04:31 18:05:09", "", std::nullopt},
      {"29 February of a common year", "2023:02:29 12:00:00", "", std::nullopt},
      {"hour 24", "2023:07:14 24:00:00", "", std::nullopt},
      {"cut short", "2023:07:1", "", std::nullopt},
      {"three-digit year", "023:07:14 18:05:09", "", std::nullopt},
      {"letters after it", "2023:07:14 18:05:09 pm", "", std::nullopt},
  };
  // SCOPED_TRACE labels any failure inside the loop with the case's name, because the cases share
  // one EXPECT.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An offset such as "+02:00" is kept apart from the seconds (7200), and "-05:30" becomes
    // -19800. The seconds stay the wall-clock time in every case.
    EXPECT_EQ(ParseExifDate(c.text, c.offset), c.expected);
  }
}

// Whole file heads go through ExifDateInBytes. It must find the EXIF block behind other JPEG
// segments, in either byte order, and give nullopt on any cut, missing or out-of-range part.
TEST(ExifBytesTest, DatesInJpegAndTiffHeads) {
  const std::string tiff = ExifTiff("2023:07:14 18:05:09", "+02:00");
  // The same in big-endian order, as some cameras write it.
  const std::string bigEndian = std::string("MM\0*\0\0\0\x08", 8) +
                                std::string("\0\x01\x87\x69\0\x04\0\0\0\x01\0\0\0\x1A\0\0\0\0", 18) +
                                std::string("\0\x01\x90\x03\0\x02\0\0\0\x14\0\0\0\x2C\0\0\0\0", 18) +
                                std::string("2023:07:14 18:05:09\0", 20);
  const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
  std::string xmp = std::string("\xFF\xE1\x00\x20", 4) + "http://ns.adobe.com/xap/1.0/" + std::string(2, '\0');
  // A copy of the TIFF with one byte changed, so the other cases still use the good bytes.
  std::string badPointer = tiff;
  badPointer[18] = '\x7F';  // the Exif IFD's offset, far past the end
  const struct {
    const char* name;
    std::string bytes;
    std::optional<WallClock> expected;
  } cases[] = {
      {"JPEG", ExifJpeg(tiff), WallClock{k2023, 7200}},
      {"JPEG, JFIF segment first", "\xFF\xD8" + app0 + ExifJpeg(tiff).substr(2),
       WallClock{k2023, 7200}},
      {"JPEG, XMP segment first", "\xFF\xD8" + xmp + ExifJpeg(tiff).substr(2),
       WallClock{k2023, 7200}},
      {"TIFF, little-endian", ExifTiff("2023:07:14 18:05:09", "", true), WallClock{k2023, {}}},
      {"TIFF, big-endian", bigEndian, WallClock{k2023, {}}},
      {"no DateTimeOriginal", ExifJpeg(ExifTiff("")), std::nullopt},
      {"zero date", ExifJpeg(ExifTiff("0000:00:00 00:00:00")), std::nullopt},
      {"no EXIF", testing::BareJpeg(), std::nullopt},
      {"segment cut short", ExifJpeg(tiff, 30), std::nullopt},
      {"date cut short", tiff.substr(0, tiff.size() - 12), std::nullopt},
      {"Exif IFD past the end", badPointer, std::nullopt},
      {"neither JPEG nor TIFF", "GIF89a", std::nullopt},
      {"empty", "", std::nullopt},
  };
  // The expected values keep the offset apart, as ParseExifDate does. Here "+02:00" appears as
  // 7200 next to k2023.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExifDateInBytes(c.bytes), c.expected);
  }
}

// An MP4's boxes: `ftyp`, then optionally `mdat`, then `moov` holding `mvhd`.
std::string Box(const std::string& type, const std::string& body) {
  // The box size counts the 8 head bytes (4 of size, 4 of type) as well as the body. A 4-byte body
  // gives a size of 12.
  const std::size_t size = body.size() + 8;
  std::string box;
  // The size is written as 4 bytes, most significant first: shifts 24, 16, 8, 0.
  for (int shift = 24; shift >= 0; shift -= 8) box += static_cast<char>((size >> shift) & 0xFF);
  return box + type + body;
}

// The mvhd body is a version byte, 3 flag bytes, then the creation time in 4 bytes (version 0) or
// 8 bytes (version 1), most significant first. 80 zero bytes stand for the rest of the box.
std::string Mvhd(int version, std::uint64_t created) {
  std::string body(1, static_cast<char>(version));
  body += std::string(3, '\0');
  // k2023Since1904 is 3772202709, which still fits in the 4 bytes of version 0, so both versions
  // carry the same value.
  const int bytes = version == 1 ? 8 : 4;
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    body += static_cast<char>((created >> shift) & 0xFF);
  }
  return Box("mvhd", body + std::string(80, '\0'));
}

// QuickTimeCreation reads through this callback rather than a file, so each case can be a string
// in memory.
std::optional<std::int64_t> CreationOf(const std::string& file) {
  return QuickTimeCreation([&file](std::uint64_t offset, char* buffer, std::size_t size) {
    // A read at or past the end returns 0 bytes. A read that runs over the end returns only the
    // bytes that are left, as a short read from a file would.
    if (offset >= file.size()) return std::size_t{0};
    const std::size_t n = std::min<std::size_t>(size, file.size() - offset);
    file.copy(buffer, n, offset);
    return n;
  });
}

// 2023-07-14 18:05:09 UTC in seconds since 1904.
constexpr std::uint64_t k2023Since1904 = k2023 + 2082844800ull;

// Each case's file is in memory. The expected time is seconds since 1970, so the reader must take
// 1904-based mvhd times back by 2082844800.
TEST(VideoDateTest, CreationTimes) {
  // The brand text in ftyp contains NUL bytes. This overload of std::string stops at the first
  // NUL, so only "isom" reaches the box.
  const std::string ftyp = Box("ftyp", "isom\0\0\0\0isommp42");
  const struct {
    const char* name;
    std::string file;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"moov first", ftyp + Box("moov", Mvhd(0, k2023Since1904)), k2023},
      {"moov after the media data", ftyp + Box("mdat", std::string(5000, 'x')) +
                                        Box("moov", Box("trak", "") + Mvhd(0, k2023Since1904)),
       k2023},
      {"version 1, 64-bit times", ftyp + Box("moov", Mvhd(1, k2023Since1904)), k2023},
      {"zero: the camera did not know", ftyp + Box("moov", Mvhd(0, 0)), std::nullopt},
      {"no moov", ftyp + Box("mdat", "xx"), std::nullopt},
      {"cut inside mvhd", ftyp + Box("moov", Mvhd(0, k2023Since1904)).substr(0, 20),
       std::nullopt},
      {"a box shorter than its head", ftyp + std::string("\0\0\0\3moov", 8), std::nullopt},
      {"not a video", "just some text, not boxes", std::nullopt},
      {"empty", "", std::nullopt},
  };
  // nullopt covers a zero time, a missing moov, a cut inside mvhd, and a size below the 8-byte
  // head.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CreationOf(c.file), c.expected);
  }
}

// The system's reader on small files in a folder of their own.
class DateReaderTest : public ::testing::Test {
 protected:
  // A random number in the folder's name keeps one run's files apart from another's in the shared
  // temporary folder.
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("vorandelix-dates-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  // remove_all deletes the folder and every file the cases wrote in it.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes `contents` to `name`, modified at `modified` (seconds since 1970).
  std::string Write(const std::string& name, const std::string& contents,
                    std::int64_t modified) {
    // Every file lands in this test's own folder, so TearDown removes it too.
    const std::filesystem::path path = folder_ / name;
    // The temporary stream is closed at the end of this statement. Without that, the write could
    // land after the time is set below and change it again.
    std::ofstream(path, std::ios::binary) << contents;
    // The modified time is the fallback the reader gives when a file holds no taken date, so each
    // file gets a known one.
    std::filesystem::last_write_time(
        path, std::chrono::file_clock::from_sys(
                  std::chrono::sys_seconds(std::chrono::seconds(modified))));
    // The path's UTF-8 bytes are copied one by one, so a name with letters beyond ASCII reaches
    // DateTaken unchanged.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  // Created in SetUp and removed in TearDown, once for each test.
  std::filesystem::path folder_;
};

TEST_F(DateReaderTest, DatesFromFiles) {
  // The modified time every file gets, and so the date expected whenever no taken date is found.
  constexpr std::int64_t kModified = 1600000000;
  const TakenDate modified{TakenDate::Source::Modified, kModified};
  const std::string ftyp = Box("ftyp", "isom\0\0\0\0isommp42");
  // 70 KB of media data before moov, so the reader must look past it to find the creation time.
  const std::string big = std::string(70 * 1024, '\0');
  const struct {
    const char* name;
    const char* file;
    std::string contents;
    TakenDate expected;
  } cases[] = {
      {"EXIF date with its offset", "offset.jpg",
       ExifJpeg(ExifTiff("2023:07:14 18:05:09", "+02:00")),
       {TakenDate::Source::Taken, k2023 - 7200}},
      // The tests run with TZ=UTC: a date without an offset is this
      // machine's time.
      {"EXIF date alone", "plain.JPG", ExifJpeg(ExifTiff("2023:07:14 18:05:09")),
       {TakenDate::Source::Taken, k2023}},
      {"two-digit year", "short-year.jpg", ExifJpeg(ExifTiff("23:07:14 18:05:09")),
       {TakenDate::Source::Taken, k2023}},
      {"zero date", "zero.jpg", ExifJpeg(ExifTiff("0000:00:00 00:00:00")), modified},
      {"no DateTimeOriginal", "nodate.jpg", ExifJpeg(ExifTiff("")), modified},
      {"a TIFF's EXIF", "scan.tif", ExifTiff("2023:07:14 18:05:09", "+02:00", true),
       {TakenDate::Source::Taken, k2023 - 7200}},
      {"EXIF cut short", "cut.jpg", ExifJpeg(ExifTiff("2023:07:14 18:05:09"), 30), modified},
      {"no EXIF at all", "bare.jpg", testing::BareJpeg(), modified},
      {"not a picture", "notes.jpg", "hello", modified},
      {"empty file", "empty.jpg", "", modified},
      {"a video's creation time", "clip.mp4",
       ftyp + Box("mdat", big) + Box("moov", Mvhd(0, k2023Since1904)),
       {TakenDate::Source::Taken, k2023}},
      {"a video without one", "clip.MOV", ftyp + Box("moov", Mvhd(0, 0)), modified},
  };
  // One reader serves every case in turn.
  const std::shared_ptr<PictureDates> reader = MakePictureDates();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case's file gets the same modified time, kModified.
    const std::string path = Write(c.file, c.contents, kModified);
    const TakenDate date = reader->DateTaken(path);
    // The source is compared as an int so that a failure prints a plain number.
    EXPECT_EQ(static_cast<int>(date.source), static_cast<int>(c.expected.source));
    // With an offset, the expected seconds are the moment in UTC: "+02:00" gives k2023 - 7200.
    EXPECT_EQ(date.seconds, c.expected.seconds);
  }
  // A file that does not exist gives the default TakenDate.
  EXPECT_EQ(reader->DateTaken((folder_ / "gone.jpg").string()), TakenDate{});
}

}  // namespace
}  // namespace vorandelix::host
