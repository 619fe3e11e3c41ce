/*
 * Opens a file with the program the shell has registered for it, through ShellExecuteW. The answer
 * is set before the future is returned, so Open blocks until the shell replies and the caller's
 * wait never waits.
 */
#include <windows.h>
#include <shellapi.h>

#include "host/Opener.h"
#include "host/windows/Win32.h"

namespace vorandelix::host {
namespace {

// The shell opens the file with the program registered for its kind.
class ShellOpener final : public FileOpener {
 public:
  std::future<OpenAnswer> Open(const std::string& file) override {
    const std::wstring path = win32::Widen(file);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    std::promise<OpenAnswer> answer;
    // ShellExecuteW reports success with a value above 32; any smaller value is an error code.
    if (result > 32) {
      answer.set_value(OpenAnswer::Opened);
    } else if (result == SE_ERR_NOASSOC) {
      answer.set_value(OpenAnswer::NoProgram);
    } else {
      answer.set_value(OpenAnswer::Failed);
    }
    return answer.get_future();
  }
};

}  // namespace

std::unique_ptr<FileOpener> MakeFileOpener() { return std::make_unique<ShellOpener>(); }

}  // namespace vorandelix::host
