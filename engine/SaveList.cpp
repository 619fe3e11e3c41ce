#include "AddFiles.h"
#include "CurrentError.h"

#include <atomic>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "host/Errand.h"

namespace vorandelix::engine {

// The list file is written whole through the host, which replaces an existing
// file only once the new text is safely on disk: a save that fails half-way
// (full device, removed medium) must not destroy the previous list file.
//
// The chosen name is kept even when writing fails, so that the user can free
// some space or fix the folder and simply save again without being asked.
//
// A save command can arrive while a build runs (from inside one of its event
// yields). The list is incomplete then (empty, for a new list), and writing
// it would replace a good list file with it, so the save is refused, saying
// why. The refusal comes before anything else, so that Save List As during a
// build keeps the name it had.
bool ListEngine::SaveList() {
  // A save command given while a save waits for the file system (from its
  // event yields) would only write the same list again behind it.
  if (saving_ || opening_) return false;
  if (building_) {
    view_.saveDialog.SaveFailed({.stillBuilding = true, .file = listFile_.name, .error = {}});
    return false;
  }
  if (listFile_.name.empty()) {
    // The file's format is chosen with its name, and kept with it: Save
    // List writes a playlist again as a playlist, relative paths and all.
    listFile_ = view_.saveDialog.AskListFile();
    if (listFile_.name.empty()) {  // cancelled: nothing is written
      listFile_ = {};
      return false;
    }
  }
  const SaveFailure failure = WriteList();
  if (failure.error || failure.gaveUp) {
    view_.saveDialog.SaveFailed(failure);
    return false;
  }
  return true;
}

SaveFailure ListEngine::WriteList() {
  saving_ = true;
  struct EndOfSave {
    bool& saving;
    ~EndOfSave() { saving = false; }
  } endOfSave{saving_};

  SaveFailure failure{.stillBuilding = false, .file = listFile_.name, .error = {}};
  // The file is written on one of the file system's readers: a share that
  // stops answering holds that thread, never the windows. The job owns a
  // copy of the list, exactly the text the user sees (the list lines already
  // end with the platform's line end, and anything added after the last one
  // would turn into an extra, empty entry in some players). A playlist is
  // the same lines under its header.
  auto givenUp = std::make_shared<std::atomic<bool>>(false);
  struct Written {
    std::error_code error;
    std::string keptCopy;
  };
  std::future<Written> written;
  try {
    written = host::Errand(
        files_, [file = listFile_.name, text = ListFileText(view_.list.ListText(), listFile_),
                 givenUp](host::FileSystem& files) {
          // The user was told that the list was not saved: a job still
          // waiting for a reader then writes nothing.
          Written result;
          if (givenUp->load()) {
            result.error = std::make_error_code(std::errc::operation_canceled);
          } else {
            result.error = files.ReplaceFile(file, text, result.keptCopy);
          }
          return result;
        });
  } catch (const std::bad_alloc&) {
    failure.error = std::make_error_code(std::errc::not_enough_memory);
    return failure;
  }
  if (!host::WaitFor(written, [&] { return view_.saveDialog.SaveWaiting(listFile_.name); })) {
    givenUp->store(true);
    failure.gaveUp = true;
    return failure;
  }
  try {
    Written result = written.get();
    failure.error = result.error;
    failure.keptCopy = std::move(result.keptCopy);
  } catch (...) {
    // Out of memory, say: the host keeps the old file whole until the new
    // one is written.
    failure.error = CurrentError();
  }
  return failure;
}

bool ListEngine::SaveListAs() {
  if (!building_ && !saving_ && !opening_) listFile_ = {};
  return SaveList();
}

}  // namespace vorandelix::engine
