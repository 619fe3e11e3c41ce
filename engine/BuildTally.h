#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "EngineView.h"

namespace vorandelix::engine {

// What the scan and the listing leave out, and why: the build's report
// tells the user.
struct BuildTally {
  // Folders, and entries the pattern takes, that could not be read, by
  // path, each once.
  std::map<std::string, std::error_code> unreadable;
  // Folders reached again under another path, in the order they were
  // reached.
  std::vector<std::string> alreadyListed;
  // Files and folders whose names cannot be a list line.
  std::int64_t namesLeftOut = 0;
  // Files whose full paths are longer than the system opens.
  std::int64_t pathsTooLong = 0;
  std::int64_t foldersLeftOut = 0;

  void NoteUnreadable(const std::string& path, std::error_code error);
  // Hands it all to `report`.
  void MoveInto(BuildReport& report);
};

}  // namespace vorandelix::engine
