#pragma once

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
};

// Plays a list in the user's slideshow program or media player, without
// saving it: which programs there are and how they are started is the
// system's knowledge.
class Player {
 public:
  virtual ~Player() = default;

  // Plays `list`, the list's text as shown (lines ended with the system's
  // line end), from a private copy of it that is removed once the program
  // no longer needs it. The program runs on its own: it outlives this
  // object and the program that started it.
  virtual PlayOutcome Play(std::string_view list) = 0;
};

// The player of the system the program was built for.
std::unique_ptr<Player> MakePlayer();

// Whether `name` (a path or a file name) ends in the extension of a picture
// format that image viewers show, in any case ("IMG_1.JPG").
bool IsPictureName(std::string_view name);

// Whether any line of `list` names a picture.
bool HasPictureLine(std::string_view list);

}  // namespace vorandelix::host
