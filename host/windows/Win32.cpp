/*
 * Converts between UTF-8 and UTF-16 by hand rather than through the system's code pages, so
 * invalid input is handled the same way everywhere. It also turns paths into the "\\?\" long form
 * for system calls and back into their shown form, and gives Windows error numbers a
 * std::error_category with the system's own messages.
 */
#include "host/windows/Win32.h"

#include <vector>

#include "host/Utf8.h"

namespace vorandelix::host::win32 {

std::wstring Widen(std::string_view text) {
  std::wstring out;
  WidenInto(text, out);
  return out;
}

void WidenInto(std::string_view text, std::wstring& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint c = DecodeUtf8(text, i);
    // Each byte that does not start valid UTF-8 becomes one U+FFFD, and decoding goes on at the
    // next byte.
    if (c.length == 0) {
      // Not UTF-8: no file name of this system is written so.
      out.push_back(static_cast<wchar_t>(0xFFFD));
      ++i;
      continue;
    }
    char32_t cp = c.value;
    // U+1F600 gives 0xF600 after the subtraction, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));  // lone surrogates included
    }
    i += c.length;
  }
}

std::string Narrow(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Going through char16_t reads each unit as an unsigned 16-bit value.
    char32_t cp = static_cast<char16_t>(text[i]);
    // A high surrogate at the end, or one not followed by a low one, is passed on alone.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(cp, out);  // a lone surrogate too
  }
  return out;
}

std::wstring LongPath(std::string_view path) {
  std::wstring wide = Widen(path);
  if (wide.empty()) return {};
  // A path already in long form is returned unchanged, forward slashes included.
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // GetFullPathNameW resolves "." and ".." and makes the path full; the
  // "\\?\" form must not hold either.
  std::vector<wchar_t> full(wide.size() + MAX_PATH);
  for (;;) {
    const DWORD length = GetFullPathNameW(
        wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    // A length at least the buffer's size is the size needed, NUL included, and the loop tries
    // again with that.
    if (length < full.size()) {
      std::wstring result(full.data(), length);
      // "\\.\" device paths keep their own form.
      if (result.rfind(L"\\\\.\\", 0) == 0) return result;  // a device
      // "\\srv\share\a" becomes "\\?\UNC\srv\share\a".
      if (result.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + result.substr(2);
      return L"\\\\?\\" + result;
    }
    full.resize(length + 1);
  }
}

std::wstring ShortForm(std::wstring_view path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    // "\\?\UNC\srv\x" drops its 8-character prefix and becomes "\\srv\x".
    return L"\\\\" + std::wstring(path.substr(8));
  }
  if (path.rfind(L"\\\\?\\", 0) == 0) return std::wstring(path.substr(4));
  return std::wstring(path);
}

namespace {

// The system's message for an error number, without the line end and the
// full stop it comes with.
std::string MessageOf(DWORD error) {
  wchar_t* allocated = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&allocated), 0, nullptr);
  const LocalMemory<wchar_t> buffer(allocated);
  std::string text;
  if (length > 0 && buffer) text = Narrow(std::wstring_view(buffer.get(), length));
  // System messages end in a full stop and a line break; both are stripped, along with trailing
  // spaces.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' ||
                           text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

class SystemCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int value) const override {
    return MessageOf(static_cast<DWORD>(value));
  }
  // Mapping to std::errc lets callers compare these codes with portable conditions; numbers
  // without a match stay in this category.
  std::error_condition default_error_condition(int value) const noexcept override {
    switch (static_cast<DWORD>(value)) {
      case ERROR_ACCESS_DENIED:
      case ERROR_NETWORK_ACCESS_DENIED:
        return std::errc::permission_denied;
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_DRIVE:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
        return std::errc::no_such_file_or_directory;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return std::errc::no_space_on_device;
      case ERROR_WRITE_PROTECT:
        return std::errc::read_only_file_system;
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
      case ERROR_BUSY:
        return std::errc::device_or_resource_busy;
      case ERROR_FILENAME_EXCED_RANGE:
        return std::errc::filename_too_long;
      case ERROR_DIRECTORY:
        return std::errc::not_a_directory;
      case ERROR_NOT_ENOUGH_MEMORY:
      case ERROR_OUTOFMEMORY:
        return std::errc::not_enough_memory;
      case ERROR_NOT_READY:
      case ERROR_DEV_NOT_EXIST:
        return std::errc::no_such_device;
      case ERROR_CRC:
      case ERROR_READ_FAULT:
      case ERROR_WRITE_FAULT:
      case ERROR_SEEK:
        return std::errc::io_error;
      case ERROR_INVALID_NAME:
        return std::errc::invalid_argument;
      case ERROR_ALREADY_EXISTS:
      case ERROR_FILE_EXISTS:
        return std::errc::file_exists;
      default:
        return {value, *this};
    }
  }
};

}  // namespace

std::error_code SystemError(DWORD error) {
  // A single static category object is used, since error codes are compared by category identity.
  static const SystemCategory category;
  return {static_cast<int>(error), category};
}

}  // namespace vorandelix::host::win32
