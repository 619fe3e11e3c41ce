#include "WindowIcon.h"

namespace vorandelix::windows {

QIcon WindowIcon() {
  // The drawing is also installed as a scalable icon for desktop menus; the
  // window uses the rendered 32-pixel picture, which needs no SVG support.
  static const QIcon icon(QStringLiteral(":/vorandelix/vorandelix.png"));
  return icon;
}

}  // namespace vorandelix::windows
