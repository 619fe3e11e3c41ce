#pragma once

// Small pictures with the dates a camera writes, for the tests of reading
// them: a JPEG that holds nothing but an EXIF segment. Standard C++ only.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorandelix::testing {

namespace exif_detail {
inline void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void Entry(std::string& out, unsigned tag, unsigned type, std::uint32_t count,
                  std::uint32_t value) {
  Put16(out, tag);
  Put16(out, type);
  Put32(out, count);
  Put32(out, value);
}
}  // namespace exif_detail

// The TIFF structure of an EXIF block (little-endian) with DateTimeOriginal
// `date` and, when not empty, OffsetTimeOriginal `offset`. An empty `date`
// leaves DateTimeOriginal out.
inline std::string ExifTiff(std::string_view date, std::string_view offset = {}) {
  using namespace exif_detail;
  std::string tiff = "II*";
  tiff += '\0';
  Put32(tiff, 8);
  // IFD0: the pointer to the Exif IFD alone.
  const unsigned entries = (date.empty() ? 0 : 1) + (offset.empty() ? 0 : 1);
  const std::uint32_t exifIfd = 8 + 2 + 12 + 4;
  Put16(tiff, 1);
  Entry(tiff, 0x8769, 4, 1, exifIfd);
  Put32(tiff, 0);
  // The Exif IFD, its texts after it.
  std::uint32_t data = exifIfd + 2 + 12 * entries + 4;
  Put16(tiff, entries);
  if (!date.empty()) {
    Entry(tiff, 0x9003, 2, static_cast<std::uint32_t>(date.size() + 1), data);
    data += static_cast<std::uint32_t>(date.size() + 1);
  }
  if (!offset.empty()) {
    Entry(tiff, 0x9011, 2, static_cast<std::uint32_t>(offset.size() + 1), data);
  }
  Put32(tiff, 0);
  if (!date.empty()) {
    tiff += date;
    tiff += '\0';
  }
  if (!offset.empty()) {
    tiff += offset;
    tiff += '\0';
  }
  return tiff;
}

// A JPEG file: its start, an APP1 segment holding `tiff`, its end. With
// `cutAt`, the file ends after that many bytes of the segment, its length
// still saying the whole of it (a file cut short).
inline std::string ExifJpeg(const std::string& tiff, std::size_t cutAt = std::string::npos) {
  std::string body = "Exif";
  body += '\0';
  body += '\0';
  body += tiff;
  std::string jpeg = "\xFF\xD8\xFF\xE1";
  const std::size_t length = body.size() + 2;
  jpeg += static_cast<char>((length >> 8) & 0xFF);
  jpeg += static_cast<char>(length & 0xFF);
  if (cutAt < body.size()) return jpeg + body.substr(0, cutAt);
  jpeg += body;
  jpeg += "\xFF\xD9";
  return jpeg;
}

}  // namespace vorandelix::testing
