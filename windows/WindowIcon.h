#pragma once

#include <QIcon>

namespace vorandelix::windows {

// The program's icon, for both windows.
QIcon WindowIcon();

}  // namespace vorandelix::windows
