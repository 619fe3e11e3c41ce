#include "host/windows/Win32.h"

#include "host/Host.h"
#include "host/PictureDates.h"

namespace vorandelix::host {
namespace {

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeTo1970 = 116444736000000000LL;

std::int64_t UnixSeconds(const FILETIME& time) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                time.dwLowDateTime);
  return (ticks - kFileTimeTo1970) / 10000000;
}

// Dates taken on Windows: the file's modification time.
class WindowsPictureDates final : public PictureDates {
 public:
  TakenDate DateTaken(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::LongPath(path).c_str(), GetFileExInfoStandard, &data)) {
      return {};
    }
    return {TakenDate::Source::Modified, UnixSeconds(data.ftLastWriteTime)};
  }
};

}  // namespace

std::shared_ptr<PictureDates> MakePictureDates() {
  return std::make_shared<WindowsPictureDates>();
}

}  // namespace vorandelix::host
