#include "AddFiles.h"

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
// why.
void ListEngine::SaveList() {
  if (building_) {
    view_.ShowWarning(
        "The list is still being built. Save it once the build has ended.");
    return;
  }
  if (listFileName_.empty()) {
    listFileName_ = view_.AskListFileName();
    if (listFileName_.empty()) return;  // cancelled: nothing is written
  }
  // Exactly the text the user sees: the list lines already end with the
  // platform's line end, and anything added after the last one would turn
  // into an extra (empty) entry in some players.
  const std::string text = view_.ListText();
  if (host::IoError error = files_.ReplaceFile(listFileName_, text)) {
    std::string reason = error.reason.empty() ? "unknown error" : error.reason;
    if (reason.back() == '.') reason.pop_back();
    view_.ShowWarning("Could not save the list to " + listFileName_ + ": " +
                      reason + ".");
  }
}

}  // namespace vorandelix::engine
