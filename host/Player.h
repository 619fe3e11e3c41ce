#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vorandelix::host {

// What became of a request to play the list.
struct PlayOutcome {
  enum class Result {
    Started,       // `program` is playing the list
    NoPlayer,      // none of `candidates` is installed
    NotAvailable,  // this system offers no program to play a list with
    Failed,        // `program` could not be started, or the list not copied: `error`
  };
  Result result = Result::NotAvailable;
  std::string program;                  // the program started, or the one that failed
  std::vector<std::string> candidates;  // the programs that could play it (NoPlayer)
  std::error_code error;                // why it failed (Failed)
  std::string copyFolder;               // where the copy could not be written (Failed)
  // Started: the lines with a name on them that `program`, a picture
  // viewer, will pass over because they name no picture.
  std::size_t skipped = 0;
  // Started: the players this object started that are still open, this one
  // included.
  int open = 0;
};

// How the user likes the list played.
struct PlayOptions {
  bool fullScreen = false;
  // How long each picture shows, in seconds; 0 leaves it to the player
  // (feh and nsxiv wait for a key, mpv has its own).
  int seconds = 0;
};

// What to play, from where, and how.
struct PlayRequest {
  // The list's text as shown (lines ended with the system's line end).
  std::string_view list;
  // The line of `list` (from 0) the show starts at: the caret's. A line the
  // player passes over (an empty one; for a picture viewer, one that names
  // no picture) starts it at the next one it shows; after the last one it
  // starts at the top.
  std::size_t startLine = 0;
  PlayOptions options;
};

// Plays a list in the user's slideshow program or media player, without
// saving it: which programs there are and how they are started is the
// system's knowledge.
class Player {
 public:
  virtual ~Player() = default;

  // Plays `request.list` from a private copy of it that is removed once the
  // program no longer needs it. The program runs on its own: it outlives
  // this object and the program that started it.
  virtual PlayOutcome Play(const PlayRequest& request) = 0;

  // How many of the players this object started are still open.
  virtual int OpenPlayers() { return 0; }
};

// The player of the system the program was built for.
std::unique_ptr<Player> MakePlayer();

// Whether `name` (a path or a file name) ends in the extension of a picture
// format that image viewers show, in any case ("IMG_1.JPG").
bool IsPictureName(std::string_view name);

// Whether any line of `list` names a picture.
bool HasPictureLine(std::string_view list);

// Whether `name` ends in the extension of a video or sound format that
// media players play, in any case ("CLIP.MP4", "song.flac").
bool IsVideoOrSoundName(std::string_view name);

// Whether any line of `list` names a video or a sound file.
bool HasVideoOrSoundLine(std::string_view list);

}  // namespace vorandelix::host
