#pragma once

#include <QString>

#include "host/Player.h"

namespace vorandelix::windows {

// What the window says after Play List: nothing when the list is playing,
// otherwise why it is not, and what to do about it.
QString PlayWords(const host::PlayOutcome& outcome);

}  // namespace vorandelix::windows
