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
// leaves DateTimeOriginal out. With `onePixel`, IFD0 also describes a
// picture of one grey pixel, which makes the block a TIFF file of its own.
inline std::string ExifTiff(std::string_view date, std::string_view offset = {},
                            bool onePixel = false) {
  using namespace exif_detail;
  std::string tiff = "II*";
  tiff += '\0';
  Put32(tiff, 8);
  // IFD0: the picture's tags (when asked for) and the pointer to the Exif
  // IFD, in the order of their tags.
  const unsigned ifd0Entries = onePixel ? 9 : 1;
  const std::uint32_t ifd0End = 8 + 2 + 12 * ifd0Entries + 4;
  const std::uint32_t pixel = ifd0End;  // one byte, where the picture's data go
  const std::uint32_t exifIfd = ifd0End + (onePixel ? 2 : 0);
  Put16(tiff, ifd0Entries);
  if (onePixel) {
    Entry(tiff, 256, 3, 1, 1);      // ImageWidth
    Entry(tiff, 257, 3, 1, 1);      // ImageLength
    Entry(tiff, 258, 3, 1, 8);      // BitsPerSample
    Entry(tiff, 259, 3, 1, 1);      // Compression: none
    Entry(tiff, 262, 3, 1, 1);      // PhotometricInterpretation: black is zero
    Entry(tiff, 273, 4, 1, pixel);  // StripOffsets
    Entry(tiff, 278, 3, 1, 1);      // RowsPerStrip
    Entry(tiff, 279, 4, 1, 1);      // StripByteCounts
  }
  Entry(tiff, 0x8769, 4, 1, exifIfd);
  Put32(tiff, 0);
  if (onePixel) tiff += std::string("\x80\x00", 2);
  // The Exif IFD, its texts after it.
  const unsigned entries = (date.empty() ? 0 : 1) + (offset.empty() ? 0 : 1);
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

// The rest of a JPEG after its start and its EXIF: the smallest picture a
// decoder takes, one grey pixel (a quantisation table, the frame, two
// Huffman tables of one code each, the scan, the end). Readers that decode
// the frame before they give its metadata (Windows') need it.
inline std::string OnePixel() {
  std::string picture = "\xFF\xDB";
  picture += std::string("\x00\x43\x00", 3) + std::string(64, '\x01');
  picture += std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
  for (char table : {'\x00', '\x10'}) {
    picture += std::string("\xFF\xC4\x00\x14", 4);
    picture += table;
    picture += '\x01';
    picture += std::string(16, '\0');
  }
  picture += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\xFF\xD9", 13);
  return picture;
}

// A JPEG file of one pixel with no EXIF.
inline std::string BareJpeg() { return "\xFF\xD8" + OnePixel(); }

// A JPEG file: its start, an APP1 segment holding `tiff`, its picture. With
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
  return jpeg + OnePixel();
}

}  // namespace vorandelix::testing
