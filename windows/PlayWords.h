#pragma once

#include <QString>

#include "host/Player.h"

namespace vorandelix::windows {

// What the window says after Play List: nothing when the list is playing,
// otherwise why it is not, and what to do about it.
QString PlayWords(const host::PlayOutcome& outcome);

// Once the list plays: the lines the player passes over, when it passes
// over any ("feh will skip 3 lines that are not pictures."); else nothing.
QString PlaySkippedWords(const host::PlayOutcome& outcome);

// Once the list plays: the program, and how many players are open
// ("Playing in feh (2 players open)").
QString PlayingWords(const host::PlayOutcome& outcome);

// When players have been closed since: how many are still open; nothing
// when none is.
QString OpenPlayersWords(int open);

}  // namespace vorandelix::windows
