#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/Player.h"

namespace vorandelix::host {

// The slideshow programs of a Linux desktop, in the order they are tried:
// the image viewers feh and nsxiv, then mpv, which plays pictures, videos
// and sound alike. A list without a picture goes to mpv first.
// (Inline: Help names them too, without linking the player.)
inline std::vector<std::string> PlayerPrograms(bool pictures) {
  if (pictures) return {"feh", "nsxiv", "mpv"};
  return {"mpv", "feh", "nsxiv"};
}

// The first of PlayerPrograms(pictures) that `installed` says is there.
std::optional<std::string> ChoosePlayerProgram(
    bool pictures, const std::function<bool(const std::string&)>& installed);

// Where the show starts, in the lines the player reads: the empty ones
// left out, as feh, nsxiv and mpv leave them out.
struct ShowStart {
  std::string_view name;    // the line, as the list gives it; empty: the top
  std::size_t index = 0;    // among the lines read, from 0
  std::size_t skipped = 0;  // the lines read that will not be shown
};

// The first line at or after `startLine` that the player shows: any line
// with a name on it, or for a picture viewer (`picturesOnly`) only the
// ones that name a picture. None after it: the top.
ShowStart FindShowStart(std::string_view list, std::size_t startLine, bool picturesOnly);

// How long mpv shows each picture of a list of pictures and videos, in
// seconds, when the user has not chosen a time.
constexpr int kMixedSeconds = 5;

// The command line that starts `program` (found at `path`) on the copy of
// the list in `copyFile`. `mixed`: the list holds pictures and videos or
// sound alike.
std::vector<std::string> PlayerArguments(const std::string& program, const std::string& path,
                                         const std::string& copyFile, const ShowStart& start,
                                         const PlayOptions& options, bool mixed);

// A private copy of a list: a file of its own in a folder of its own, which
// only the user can read.
struct ListCopy {
  std::string folder;
  std::string file;
};

// Writes `list` byte for byte to a new private folder (mode 0700) in
// `tempRoot`, as a file of mode 0600.
std::error_code WriteListCopy(std::string_view list, const std::string& tempRoot,
                              ListCopy& copy);
void RemoveListCopy(const ListCopy& copy);

// Plays the list with the first installed slideshow program found in the
// folders of `searchPath` (in the form of PATH), from a private copy kept in
// `tempRoot`.
//
// The program is started detached, in a session of its own, by a small
// watcher process that waits for it and then removes the copy: the copy
// lives exactly as long as the program that reads it (feh also writes its
// file list back when it ends), whether or not this program is still
// running.
class ProgramPlayer final : public Player {
 public:
  ProgramPlayer(std::string searchPath, std::string tempRoot);
  PlayOutcome Play(const PlayRequest& request) override;
  // The players started here whose copy of the list is still there.
  int OpenPlayers() override;

  // The full path of `program` in the search path, or empty.
  std::string Find(const std::string& program) const;

 private:
  std::string searchPath_;
  std::string tempRoot_;
  // The folders of the copies of the players started, while they are open.
  std::vector<std::string> started_;
};

}  // namespace vorandelix::host
