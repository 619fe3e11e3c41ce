/*
 * Gathers what a build's scan and listing leave out, then hands it all to the report and empties
 * itself, so nothing is reported twice.
 */
#include "BuildTally.h"

#include <utility>

#include "host/Platform.h"

namespace vorandelix::engine {

void BuildTally::NoteUnreadable(const std::string& path, std::error_code error) {
  // Trailing separators are dropped (a lone root separator stays), so "a/b/" and "a/b" share one
  // key; emplace keeps the first error noted for a path.
  std::string key = path;
  while (key.size() > 1 && key.back() == host::kPathSeparator) key.pop_back();
  unreadable.emplace(std::move(key), error);
}

void BuildTally::MoveInto(BuildReport& report) {
  report.namesLeftOut = namesLeftOut;
  report.pathsTooLong = pathsTooLong;
  report.foldersLeftOut = foldersLeftOut;
  report.unreadable.reserve(unreadable.size());
  // The map hands these over sorted by path.
  for (const auto& [folder, error] : unreadable) {
    report.unreadable.push_back({folder, error});
  }
  report.alreadyListed = std::move(alreadyListed);
  unreadable.clear();
  alreadyListed.clear();
  namesLeftOut = 0;
  pathsTooLong = 0;
  foldersLeftOut = 0;
}

}  // namespace vorandelix::engine
