#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "AddFiles.h"
#include "CurrentError.h"
#include "ListFile.h"
#include "host/Errand.h"

namespace vorandelix::engine {
namespace {

// Far more than any list (a million paths of 200 bytes): a bigger file is a
// video or a disk image chosen by mistake, and is not read into memory.
constexpr std::size_t kLargestListFile = std::size_t{1} << 30;

}  // namespace

// The file is read on one of the file system's readers, as a save writes:
// a share that does not answer holds that thread, never the windows, and
// Stop gives the wait up. The list changes only once the file has been read
// whole and found to be text.
bool ListEngine::OpenList(const std::string& file) {
  OpenFailure failure{.file = file, .error = {}};
  if (building_ || saving_ || opening_) {
    failure.busy = true;
    view_.saveDialog.OpenFailed(failure);
    return false;
  }
  // The failure is reported once the wait is over: the windows then show
  // it as they show anything outside a wait.
  const bool opened = [&] {
    opening_ = true;
    struct EndOfOpen {
      bool& opening;
      ~EndOfOpen() { opening = false; }
    } endOfOpen{opening_};
    return ReadList(file, failure);
  }();
  if (!opened) view_.saveDialog.OpenFailed(failure);
  return opened;
}

bool ListEngine::ReadList(const std::string& file, OpenFailure& failure) {
  struct Read {
    std::error_code error;
    std::string bytes;
  };
  std::future<Read> read;
  try {
    read = host::Errand(files_, [file](host::FileSystem& files) {
      Read result;
      result.error = files.ReadFile(file, kLargestListFile, result.bytes);
      return result;
    });
  } catch (const std::bad_alloc&) {
    failure.error = std::make_error_code(std::errc::not_enough_memory);
    return false;
  }
  if (!host::WaitFor(read, [&] { return view_.saveDialog.OpenWaiting(file); })) {
    failure.gaveUp = true;
    return false;
  }
  try {
    Read result = read.get();
    if (result.error) {
      failure.error = result.error;
    } else if (!IsListText(result.bytes)) {
      failure.notText = true;
    } else {
      OpenedList opened = ListFromFileText(result.bytes, file);
      result.bytes = std::string();
      view_.list.SetListText(std::move(opened.text));
      listFile_ = std::move(opened.file);
      fileCount_ = opened.lines;
      folderList_.clear();
      return true;
    }
  } catch (...) {
    failure.error = CurrentError();
  }
  return false;
}

}  // namespace vorandelix::engine
