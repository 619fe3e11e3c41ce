#include "host/Player.h"

namespace vorandelix::host {
namespace {

// Windows has no slideshow program that reads a list of files, and no
// registered player to hand one to; the window says so and offers saving
// the list instead.
class NoPlayer final : public Player {
 public:
  PlayOutcome Play(const PlayRequest&) override { return {}; }
};

}  // namespace

std::unique_ptr<Player> MakePlayer() { return std::make_unique<NoPlayer>(); }

}  // namespace vorandelix::host
