#pragma once

namespace vorandelix::windows {

// The windows' sizes are designed in twips; at 96 dots per inch a pixel is
// 15 of them.
constexpr int Px(int twips) { return twips / 15; }

}  // namespace vorandelix::windows
