#pragma once

#include <QCoreApplication>

namespace vorandelix::windows {

// The main window's texts keep one translation context, whichever of the
// window's parts shows them: translators find them together.
struct WindowWords {
  Q_DECLARE_TR_FUNCTIONS(vorandelix::windows::frmVorandelix)
};

}  // namespace vorandelix::windows
