#include "host/PictureDates.h"

#include <array>
#include <cstddef>
#include <string>

#include "host/Utf8.h"

namespace vorandelix::host {
namespace {

// Reads `count` digits at `at`, moving past them.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (!IsAsciiDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

bool Separator(std::string_view text, std::size_t& at, std::string_view allowed) {
  if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  // EXIF texts end with a NUL, and some writers pad with blanks.
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::optional<std::int32_t> ParseOffset(std::string_view text) {
  text = Trimmed(text);
  if (text == "Z") return 0;
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return {};
  std::size_t at = 1;
  int hours = 0, minutes = 0;
  if (!Digits(text, at, 2, hours)) return {};
  ++at;
  if (!Digits(text, at, 2, minutes)) return {};
  if (hours > 14 || minutes > 59) return {};
  const std::int32_t seconds = hours * 3600 + minutes * 60;
  return text[0] == '-' ? -seconds : seconds;
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Counted in eras of 400 years, from a year that starts in March, so that
  // the leap day is the last day of its year.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::optional<WallClock> ParseExifDate(std::string_view text, std::string_view offset) {
  text = Trimmed(text);
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // A year of four digits, or of two.
  std::size_t yearDigits = 0;
  while (yearDigits < text.size() && IsAsciiDigit(text[yearDigits])) ++yearDigits;
  if (yearDigits != 4 && yearDigits != 2) return {};
  if (!Digits(text, at, yearDigits, year)) return {};
  if (yearDigits == 2) year += year < 70 ? 2000 : 1900;
  if (!Separator(text, at, ":-/.") || !Digits(text, at, 2, month) ||
      !Separator(text, at, ":-/.") || !Digits(text, at, 2, day)) {
    return {};
  }
  // A date alone is a date at midnight.
  std::optional<std::int32_t> zoneInText;
  if (at < text.size()) {
    if (!Separator(text, at, " T") || !Digits(text, at, 2, hour) || !Separator(text, at, ":") ||
        !Digits(text, at, 2, minute)) {
      return {};
    }
    if (at < text.size()) {
      if (!Separator(text, at, ":") || !Digits(text, at, 2, second)) return {};
    }
    // Fractions of a second, and a zone some writers put into the date
    // itself, are not needed to place a picture.
    std::string_view rest = text.substr(at);
    if (!rest.empty() && rest.front() == '.') {
      rest.remove_prefix(1);
      while (!rest.empty() && IsAsciiDigit(rest.front())) rest.remove_prefix(1);
    }
    if (!rest.empty()) {
      zoneInText = ParseOffset(rest);
      if (!zoneInText) return {};
    }
  }
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return {};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return {};
  // A leap second is written as :60.
  if (hour > 23 || minute > 59 || second > 60) return {};
  WallClock clock;
  clock.seconds = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                      86400 +
                  hour * 3600 + minute * 60 + second;
  clock.offset = offset.empty() ? zoneInText : ParseOffset(offset);
  if (!clock.offset) clock.offset = zoneInText;
  return clock;
}

std::optional<std::int64_t> FromQuickTimeSeconds(std::uint64_t since1904) {
  if (since1904 == 0) return {};
  // 1904-01-01 is 24,107 days before 1970-01-01.
  constexpr std::int64_t k1904 = -24107LL * 86400;
  // Far beyond any camera's clock: a damaged box.
  if (since1904 > (std::uint64_t{1} << 40)) return {};
  return k1904 + static_cast<std::int64_t>(since1904);
}

namespace {

std::uint64_t BigEndian(const char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> QuickTimeCreation(
    const std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>&
        readAt) {
  // The boxes of the file, then those inside 'moov'. A file holds a few
  // dozen at the top; more than this is a damaged file, not a video.
  constexpr int kMostBoxes = 4096;
  std::uint64_t at = 0;
  std::uint64_t end = UINT64_MAX;
  bool inMoov = false;
  for (int boxes = 0; boxes < kMostBoxes && at < end; ++boxes) {
    char head[16];
    const std::size_t got = readAt(at, head, sizeof head);
    if (got < 8) return {};
    std::uint64_t size = BigEndian(head, 4);
    const std::string_view type(head + 4, 4);
    std::uint64_t headSize = 8;
    if (size == 1) {
      if (got < 16) return {};
      size = BigEndian(head + 8, 8);
      headSize = 16;
    } else if (size == 0) {
      size = end == UINT64_MAX ? UINT64_MAX - at : end - at;  // to the end
    }
    if (size < headSize) return {};
    if (!inMoov && type == "moov") {
      inMoov = true;
      end = size > UINT64_MAX - at ? UINT64_MAX : at + size;
      at += headSize;
      continue;
    }
    if (inMoov && type == "mvhd") {
      char body[12];
      const std::size_t read = readAt(at + headSize, body, sizeof body);
      if (read < 4) return {};
      const int version = static_cast<unsigned char>(body[0]);
      if (version == 1) {
        if (read < 12) return {};
        return FromQuickTimeSeconds(BigEndian(body + 4, 8));
      }
      if (read < 8) return {};
      return FromQuickTimeSeconds(BigEndian(body + 4, 4));
    }
    if (size > UINT64_MAX - at) return {};
    at += size;
  }
  return {};
}

namespace {

// A TIFF structure in `tiff`, in its byte order, every read checked against
// its end.
class TiffReader {
 public:
  explicit TiffReader(std::string_view tiff) : tiff_(tiff) {
    bigEndian_ = tiff.substr(0, 4) == std::string_view("MM\0*", 4);
    valid_ = bigEndian_ || tiff.substr(0, 4) == std::string_view("II*\0", 4);
  }
  bool Valid() const { return valid_; }

  std::optional<std::uint32_t> U16(std::uint64_t at) const { return Number(at, 2); }
  std::optional<std::uint32_t> U32(std::uint64_t at) const { return Number(at, 4); }

  // The entry of `tag` in the IFD at `ifd`: its type, count and the offset
  // of its value (inline when it fits in four bytes).
  struct Entry {
    std::uint32_t type = 0, count = 0;
    std::uint64_t value = 0;
  };
  std::optional<Entry> Find(std::uint64_t ifd, std::uint32_t tag) const {
    const std::optional<std::uint32_t> count = U16(ifd);
    if (!count) return {};
    for (std::uint32_t i = 0; i < *count; ++i) {
      const std::uint64_t at = ifd + 2 + 12ull * i;
      const std::optional<std::uint32_t> found = U16(at);
      if (!found) return {};
      if (*found != tag) continue;
      Entry entry;
      entry.type = U16(at + 2).value_or(0);
      entry.count = U32(at + 4).value_or(0);
      // ASCII is one byte a character; LONG four.
      const std::uint64_t size = entry.type == 2 ? entry.count : 4ull * entry.count;
      entry.value = at + 8;
      if (size > 4) {
        const std::optional<std::uint32_t> offset = U32(at + 8);
        if (!offset) return {};
        entry.value = *offset;
      }
      return entry;
    }
    return {};
  }

  // An ASCII entry's text, up to its NUL.
  std::optional<std::string_view> Text(const Entry& entry) const {
    if (entry.type != 2 || entry.value > tiff_.size() ||
        entry.count > tiff_.size() - entry.value) {
      return {};
    }
    std::string_view text = tiff_.substr(entry.value, entry.count);
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    return text;
  }

 private:
  std::optional<std::uint32_t> Number(std::uint64_t at, unsigned bytes) const {
    if (at > tiff_.size() || bytes > tiff_.size() - at) return {};
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
      const auto byte =
          static_cast<unsigned char>(tiff_[at + (bigEndian_ ? i : bytes - 1 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }

  std::string_view tiff_;
  bool bigEndian_ = false;
  bool valid_ = false;
};

std::optional<WallClock> ExifDateInTiff(std::string_view tiff) {
  const TiffReader reader(tiff);
  if (!reader.Valid()) return {};
  const std::optional<std::uint32_t> ifd0 = reader.U32(4);
  if (!ifd0) return {};
  const std::optional<TiffReader::Entry> pointer = reader.Find(*ifd0, 0x8769);
  if (!pointer || pointer->type != 4) return {};
  const std::optional<std::uint32_t> exif = reader.U32(pointer->value);
  if (!exif) return {};
  const std::optional<TiffReader::Entry> date = reader.Find(*exif, 0x9003);
  if (!date) return {};
  const std::optional<std::string_view> text = reader.Text(*date);
  if (!text) return {};
  std::string_view offset;
  if (const std::optional<TiffReader::Entry> zone = reader.Find(*exif, 0x9011)) {
    offset = reader.Text(*zone).value_or(std::string_view());
  }
  return ParseExifDate(*text, offset);
}

}  // namespace

std::optional<WallClock> ExifDateInBytes(std::string_view bytes) {
  if (bytes.substr(0, 2) != "\xFF\xD8") return ExifDateInTiff(bytes);
  // The segments of a JPEG up to its picture data: the EXIF is in the first
  // APP1 segment that starts with "Exif".
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return {};
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill bytes
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return {};  // the picture, or the end
    const std::size_t length = static_cast<unsigned char>(bytes[at + 2]) << 8 |
                               static_cast<unsigned char>(bytes[at + 3]);
    if (length < 2 || at + 2 + length > bytes.size()) return {};
    const std::string_view body = bytes.substr(at + 4, length - 2);
    if (marker == 0xE1 && body.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      return ExifDateInTiff(body.substr(6));
    }
    at += 2 + length;
  }
  return {};
}

bool IsQuickTimeName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == "mp4" || extension == "mov" || extension == "m4v" ||
         extension == "3gp" || extension == "qt";
}

}  // namespace vorandelix::host
