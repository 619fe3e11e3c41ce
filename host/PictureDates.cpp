#include "host/PictureDates.h"

#include <array>
#include <cstddef>
#include <string>

namespace vorandelix::host {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `count` digits at `at`, moving past them.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (!IsDigit(c)) return false;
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
  while (yearDigits < text.size() && IsDigit(text[yearDigits])) ++yearDigits;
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
      while (!rest.empty() && IsDigit(rest.front())) rest.remove_prefix(1);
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
