#include "AddFiles.h"

#include <new>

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
  if (building_) {
    view_.saveDialog.SaveFailed({.stillBuilding = true, .file = listFileName_, .error = {}});
    return false;
  }
  if (listFileName_.empty()) {
    listFileName_ = view_.saveDialog.AskListFileName();
    if (listFileName_.empty()) return false;  // cancelled: nothing is written
  }
  // Exactly the text the user sees: the list lines already end with the
  // platform's line end, and anything added after the last one would turn
  // into an extra (empty) entry in some players.
  std::error_code error;
  try {
    error = files_.ReplaceFile(listFileName_, view_.list.ListText());
  } catch (const std::bad_alloc&) {
    // The host keeps the old file whole until the new one is written.
    error = std::make_error_code(std::errc::not_enough_memory);
  }
  if (error) {
    view_.saveDialog.SaveFailed({.stillBuilding = false, .file = listFileName_, .error = error});
    return false;
  }
  return true;
}

bool ListEngine::SaveListAs() {
  if (!building_) listFileName_.clear();
  return SaveList();
}

}  // namespace vorandelix::engine
