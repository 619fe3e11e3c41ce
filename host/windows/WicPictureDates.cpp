// Dates taken on Windows, read with the system's own reader of pictures:
// the Windows Imaging Component (WIC) and its metadata query reader.

#include "host/windows/Win32.h"

// Defines the class and interface identifiers wincodec.h declares.
#include <initguid.h>
#include <objbase.h>
#include <propidl.h>
#include <wincodec.h>

#include <algorithm>
#include <optional>
#include <string>

#include "host/Host.h"
#include "host/PictureDates.h"

namespace vorandelix::host {
namespace {

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeTo1970 = 116444736000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000;
// What is read of a file first: a JPEG keeps its EXIF there.
constexpr DWORD kHeadBytes = 64 * 1024;

std::int64_t UnixSeconds(const FILETIME& time) {
  const auto ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kFileTimeTo1970) / kTicksPerSecond;
}

FILETIME FileTimeOf(std::int64_t seconds) {
  const auto ticks = static_cast<std::uint64_t>(seconds * kTicksPerSecond + kFileTimeTo1970);
  return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

// A time without a zone is this computer's local time.
std::int64_t UtcSeconds(const WallClock& clock) {
  if (clock.offset) return clock.seconds - *clock.offset;
  const FILETIME wall = FileTimeOf(clock.seconds);
  SYSTEMTIME local{}, utc{};
  FILETIME inUtc{};
  if (!FileTimeToSystemTime(&wall, &local) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &inUtc)) {
    return clock.seconds;
  }
  return UnixSeconds(inUtc);
}

// A COM interface released on every path.
template <class T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p != nullptr) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// COM, once on each thread that reads dates.
bool ComReady() {
  thread_local const struct Apartment {
    HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ~Apartment() {
      if (SUCCEEDED(result)) CoUninitialize();
    }
  } apartment;
  return SUCCEEDED(apartment.result) || apartment.result == RPC_E_CHANGED_MODE;
}

std::optional<std::string> TextAt(IWICMetadataQueryReader& reader, const wchar_t* query) {
  PROPVARIANT value;
  PropVariantInit(&value);
  std::optional<std::string> text;
  if (SUCCEEDED(reader.GetMetadataByName(query, &value))) {
    if (value.vt == VT_LPSTR && value.pszVal != nullptr) text = value.pszVal;
    if (value.vt == VT_LPWSTR && value.pwszVal != nullptr) text = win32::Narrow(value.pwszVal);
  }
  PropVariantClear(&value);
  return text;
}

// DateTimeOriginal (tag 36867) and OffsetTimeOriginal (36881), where a JPEG
// keeps them (its APP1 segment) and where a TIFF does.
std::optional<WallClock> DateIn(IWICBitmapDecoder& decoder) {
  Com<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder.GetFrame(0, &frame))) return std::nullopt;
  Com<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(&reader))) return std::nullopt;
  for (const wchar_t* root : {L"/app1/ifd/exif", L"/ifd/exif"}) {
    const std::wstring base(root);
    const std::optional<std::string> date = TextAt(*reader.p, (base + L"/{ushort=36867}").c_str());
    if (!date) continue;
    const std::optional<std::string> offset =
        TextAt(*reader.p, (base + L"/{ushort=36881}").c_str());
    return ParseExifDate(*date, offset.value_or(std::string()));
  }
  return std::nullopt;
}

std::size_t ReadAt(HANDLE file, std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    OVERLAPPED at{};
    const std::uint64_t from = offset + got;
    at.Offset = static_cast<DWORD>(from & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD read = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1 << 20));
    if (!::ReadFile(file, buffer + got, want, &read, &at) || read == 0) break;
    got += read;
  }
  return got;
}

class WicPictureDates final : public PictureDates {
 public:
  TakenDate DateTaken(const std::string& path) override {
    const std::wstring wide = win32::LongPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
      return {};
    }
    TakenDate date{TakenDate::Source::Modified, UnixSeconds(data.ftLastWriteTime)};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return date;
    const win32::FileHandle file = win32::OwnFile(
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return date;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;

    if (IsQuickTimeName(path)) {
      HANDLE handle = file.get();
      const std::optional<std::int64_t> created =
          QuickTimeCreation([handle](std::uint64_t offset, char* buffer, std::size_t count) {
            return ReadAt(handle, offset, buffer, count);
          });
      if (created) date = {TakenDate::Source::Taken, *created};
      return date;
    }
    // The head of the file first, from memory; the whole file when the
    // picture cannot be made out of it, or keeps its date further in.
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes)), '\0');
    head.resize(ReadAt(file.get(), 0, head.data(), head.size()));
    std::optional<WallClock> taken;
    const bool whole = size <= head.size();
    Com<IWICImagingFactory> factory;
    if (ComReady() &&
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)))) {
      Com<IWICStream> stream;
      Com<IWICBitmapDecoder> decoder;
      if (!head.empty() && SUCCEEDED(factory->CreateStream(&stream)) &&
          SUCCEEDED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(head.data()),
                                                 static_cast<DWORD>(head.size()))) &&
          SUCCEEDED(factory->CreateDecoderFromStream(stream.p, nullptr,
                                                     WICDecodeMetadataCacheOnDemand, &decoder))) {
        taken = DateIn(*decoder.p);
      }
      if (!taken && !whole) {
        Com<IWICBitmapDecoder> fromFile;
        if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand,
                                                         &fromFile))) {
          taken = DateIn(*fromFile.p);
        }
      }
    }
    // What the system's reader could not make out (a codec it lacks, a
    // picture damaged past its EXIF), read straight from the head.
    if (!taken) taken = ExifDateInBytes(head);
    if (taken) date = {TakenDate::Source::Taken, UtcSeconds(*taken)};
    return date;
  }
};

}  // namespace

std::shared_ptr<PictureDates> MakePictureDates() { return std::make_shared<WicPictureDates>(); }

}  // namespace vorandelix::host
